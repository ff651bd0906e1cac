#pragma once
// The step tray of the level screen: up to three dots that fill as steps are
// counted, and a shadow that can be held in place while the tray moves along z.
#include "engine/GameObject.h"

namespace dulcora {

class troy : public eng::Component {
public:
    int xGrid = -1;
    int yGrid = -1;
    int totalStepNum = 3;    // 1 to 3
    int currentStepNum = 0;
    eng::GameObject* shadow = nullptr;
    float startZ = 0;
    bool playing = false;
    eng::Vec3 localPos{0, 0, 0};
    eng::GameObject* bg = nullptr;     // the empty dot places, children 0 to 2
    eng::GameObject* white = nullptr;  // the filled dots, children 0 to 2

    void start() override;
    void update() override;

    void updateDots();
    void troyPlus();
    void resetTroy(int xx, int yy);
    void playShadow();
    void stopShadow();

private:
    bool flatWarned_ = false;
};

}  // namespace dulcora
