#pragma once
// The game in a browser page: one running game, stepped by the page's
// animation frames at a fixed 1/60 s, drawn through the page's WebGL when
// its draw list changed, fed by the page's pointer, keys and size. The page
// (web/host.js) calls in through the functions of WebMain.cpp.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/SimDriver.h"
#include "render/DrawList.h"
#include "render/KeptScene.h"
#include "render/SceneDraw.h"
#include "ChangedArea.h"
#include "Rehearsal.h"
#include "WebSound.h"

namespace web {

struct StartOptions {
    std::optional<std::string> level;  // a level of its own instead of the campaign
    std::optional<uint64_t> seed;      // default: a new one each start
    bool testMode = false;             // the clock waits for frames(n)
    bool touchScreen = false;          // no on-screen cursor on touch screens
    int width = 390, height = 844;     // drawing pixels
    float minButtonPixels = 0;         // the smallest side a button may show, in drawing pixels
};

class WebGame {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 4;  // catch-up after a stall, then time is let go
    // At rest the page sleeps until the game's next timed event, but no
    // longer than this, so a wake steps at most this much game time at once
    // and the game's timers keep their time. With nothing timed it sleeps
    // until the player wakes it; time asleep past this is let go, as nothing
    // waits on it.
    static constexpr double kLongestRest = 4.0;  // seconds
    static constexpr int kMaxStepsAtRest = int(kLongestRest / kFrameTime) + 1;
    static constexpr int kQuietStepsForRest = 30;  // steps that showed nothing new before the game is at rest
    static constexpr double kFirstMenuHold = 1.0;  // seconds: a menu that stays longer is shown

    explicit WebGame(const StartOptions& options);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // An animation frame (or, at rest, a timer) at `nowMs` (the page's clock):
    // steps what real time asks for and shows the last one when it looks
    // different. Negative while the game wants animation frames; once it is at
    // rest (nothing shown has changed for a while and nothing moves with the
    // clock or under the player's finger), the milliseconds until the game's
    // next timed event, when it wants to be woken: +infinity when nothing is
    // timed, so only the player wakes it.
    double tick(double nowMs, bool atRest, bool pressed = false);
    void resize(int width, int height, float minButtonPixels);
    // Shows the current frame again even though it has not changed.
    void redraw() { present(true); }
    // kind: 0 down, 1 move, 2 up, 3 cancelled; in drawing pixels.
    void pointer(int kind, float x, float y);
    void key(const std::string& k);
    WebSound& sound() { return sound_; }
    // Plays the next stage of the rehearsal (see Rehearsal.h); false once it is over.
    bool rehearse();

    // Test hooks: the runner's commands, answered as the runner prints them.
    void frames(int n);
    // Steps until `seconds` of game time have passed, as the runner's wait.
    void wait(double seconds);
    // The centre of cell (x, y) (row 0 at the bottom); none off the board, as the runner refuses it.
    std::optional<eng::Vec2> where(int x, int y) const;
    bool button(const std::string& name);
    // Where a player would press that button, in drawing pixels; none when it is not shown.
    std::optional<eng::Vec2> buttonCentre(const std::string& name) const;
    // Every usable button of the screen as "name x y w h" lines, its box in drawing pixels.
    std::string buttons() const;
    const WebSound& sound() const { return sound_; }
    std::string state() const;
    std::string code() const;
    std::string screen() const;
    // The runner's "log: ..." and "event: ..." lines since the last call.
    std::vector<std::string> takeLines();

    bool testMode() const { return testMode_; }
    // A test lets the clock run from here on, as without ?test=1 (to measure the page at play).
    void runClock() {
        clockStopped_ = false;
        lastMs_ = -1;
    }
    uint64_t framesShown() const { return shown_; }

    // The game's clock and its next timed event, in game seconds.
    double gameTime() const;
    double nextTimedEvent() const;

private:
    void steps(int n);
    double restMs() const;
    void present(bool force);
    void submit();
    void followSoundSettings();
    void showCursor(eng::Scene& scene) const;  // the game's cursor, once the pointer is known

    bool testMode_ = false;
    bool clockStopped_ = false;  // a test steps the game itself
    bool holdFirstMenu_ = false;  // the first frames are not shown while the start's menu passes
    render::GamePictures pictures_;
    WebSound sound_;
    std::unique_ptr<dulcora::SimDriver> sim_;
    // The scene's drawing kept object by object: a frame draws again only the
    // objects that changed, and the page only the boxes round them.
    render::KeptScene kept_;
    render::DrawList list_;  // what is handed to the page
    ChangedArea changed_;
    std::unique_ptr<Rehearsal> rehearsal_;
    bool rehearsed_ = false;
    std::vector<PixelBox> wholeCanvas_;
    bool drawWanted_ = false;
    bool drawn_ = false;       // the last step brought the kept drawing up to date, and it changed
    bool sizeChanged_ = true;  // the page's canvas was resized since the last frame shown
    std::vector<int32_t> packed_;
    std::vector<std::string> lines_;
    double owed_ = kFrameTime;  // the first animation frame steps and shows at once
    double lastMs_ = -1;
    uint64_t shown_ = 0;
    int quietSteps_ = 0;
    bool pointerDown_ = false;
    bool pointerSeen_ = false;
    float minButtonPixels_ = 0;
};

}  // namespace web
