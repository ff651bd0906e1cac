#pragma once
// The runtime: the screens by name, the loaded one, the clock and the frame loop.
//
// One frame, always in this order:
//   1. input of the frame is sampled; a press on an on-screen button presses it;
//   2. component ticks (start, then update, in the order components were added);
//   3. tweens advance and their callbacks run;
//   4. timed sequences waiting for game time or for the next frame resume;
//   5. drawing (the host's draw hook);
//   6. sequences waiting for the end of the frame resume;
//   7. a screen load asked for during the frame takes effect: every object,
//      tween and sequence of the old screen ends without completing.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace eng {

class Game {
public:
    using ScreenBuilder = std::function<void(Scene&)>;

    Game();
    explicit Game(Runtime& runtime);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void registerScreen(const std::string& name, ScreenBuilder builder);
    bool hasScreen(const std::string& name) const { return screens_.count(name) != 0; }
    // Asks for a load; it happens at the end of the current frame (or of the
    // next one, when asked between frames).
    void loadScreen(const std::string& name);
    // Loads at once; for start-up and tests, never from inside a frame.
    void loadScreenNow(const std::string& name);
    Scene* scene() const { return scene_.get(); }
    const std::string& pendingLoad() const { return pending_; }
    // How many screens have been loaded so far.
    uint64_t screensLoaded() const { return loads_; }

    void step();
    // Steps until at least `seconds` of game time have passed.
    void advance(double seconds);

    double frameTime() const { return dt_; }
    void setFrameTime(double dt) {
        baseTime_ = time_;
        baseFrame_ = frame_;
        dt_ = dt;
    }
    double time() const { return time_; }
    // The game time of the next change the clock alone makes: now while a
    // tween runs or a screen waits to load, else the end of the first timed
    // wait; +infinity when nothing waits. Till then a step changes nothing
    // unless the player does something.
    double nextTimedEvent() const;
    // The last step ran a tween or a step of a timed sequence.
    bool clockActed() const { return clockActed_; }
    uint64_t frame() const { return frame_; }
    int phase() const { return phase_; }

    Runtime& runtime() const { return *runtime_; }
    Log& log() const { return runtime_->log; }
    Random& random() const { return runtime_->random; }
    const Platform& platform() const { return runtime_->platform; }

    Input& input() { return input_; }
    const InputState& inputState() const { return input_.state(); }

    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void setScreenSize(int w, int h) { screenW_ = w; screenH_ = h; }

    // Drawing hook, phase 5.
    std::function<void(Scene&)> onDraw;
    // Heard after each screen load.
    std::function<void(Scene&)> onScreenLoaded;

private:
    void swapScreen(const std::string& name);

    std::unique_ptr<Runtime> ownRuntime_;
    Runtime* runtime_;
    std::map<std::string, ScreenBuilder> screens_;
    std::unique_ptr<Scene> scene_;
    std::string pending_;
    Input input_;
    double dt_ = 1.0 / 60.0;
    double time_ = 0;
    double baseTime_ = 0;
    uint64_t baseFrame_ = 0;
    uint64_t frame_ = 0;
    uint64_t loads_ = 0;
    int phase_ = 0;
    bool clockActed_ = false;
    int screenW_ = 1080;
    int screenH_ = 1920;
};

}  // namespace eng
