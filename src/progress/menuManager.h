#pragma once
// The menu screen's controller: on the app's first start it loads the progress,
// starts the services and opens the first level at once; after every win it
// fills the progress bar by one step and waits for the next button.
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Routine.h"

namespace dulcora {

class Session;
class saveData;

class menuManager : public eng::Component {
public:
    eng::ParticleEffect* particleBurst = nullptr;
    int realScore = 0;
    int totalLevelNum = 0;
    std::vector<int> boundryList;       // wins per bar segment, in order
    std::vector<std::string> imgList;   // one picture name per segment
    eng::GameObject* canvas = nullptr;
    eng::GameObject* fillImage = nullptr;
    eng::GameObject* bgImage = nullptr;
    eng::GameObject* txt = nullptr;
    eng::Button* nextButton = nullptr;
    // The running game whose progress the menu shows and advances.
    Session* session = nullptr;

    void start() override;

    void showProgress();
    void updateTxt(float amount);
    void filled(float amount);
    void hideParticle();
    void nextLevel();
    // Waits `waitTime` seconds from the frame that sees the call, chooses and
    // announces the level, then loads the level screen.
    eng::Routine openLevel(float waitTime);

    // "37%" for 0.37: the nearest whole percentage, halves to the even one.
    static int percentOf(float amount);

    // Where a count of wins stands on a bar of segments: the segment it falls
    // in and how many wins into it (a win on the end of a segment stays in that
    // segment), and the wins all segments hold. `segment` is segments.size()
    // when the wins lie beyond them all.
    struct BarPlace {
        int segment = 0;
        long long into = 0;
        long long total = 0;
    };
    static BarPlace placeOf(long long wins, const std::vector<int>& segments);

private:
    saveData& progress() const;
    // Set once a level is on its way, so a second press cannot open a second one.
    bool opening_ = false;
};

}  // namespace dulcora
