#pragma once
// The desktop's frame loop: fixed game steps in step with real time, and a
// frame drawn and shown only when the picture changed (the scene watch says so,
// or the last frame moved with the clock, or the window was resized or
// uncovered). Between steps, and while nothing changes, the process sleeps on
// the window's events.
#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/Game.h"
#include "platform/Window.h"
#include "platform/KeptFrame.h"
#include "render/DrawList.h"

namespace platform {

class FrameLoop {
public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    static constexpr int kMaxStepsPerFrame = 4;    // catch-up after a stall, then time is let go
    static constexpr double kResizeSettle = 0.12;  // seconds without resize events before redrawing
    static constexpr int kQuietSteps = 2;  // steps in a row that change nothing before the loop sleeps longer
    static constexpr int kRestSteps = 60;  // the longest sleep at rest, in steps
    static constexpr double kSmoothGap = 0.025;  // seconds between frames in motion that show as a stutter

    FrameLoop(Window& window, eng::Game& game);

    // Until the window is closed (or Esc, Ctrl+Q) or stop() is called.
    void run();
    void stop() { running_ = false; }

    // Before each batch of steps (a host reads settings the game may change).
    std::function<void()> beforeSteps;
    // After the game's screen follows a resize, with its new size.
    std::function<void(int width, int height)> onResized;
    // After each frame shown, with the screen it shows.
    std::function<void(const eng::Scene&)> onShown;
    render::Rgba background{24, 18, 16, 255};

    uint64_t framesShown() const { return shown_; }
    // Frames shown later than kSmoothGap after the one before while the picture moved.
    uint64_t gaps() const { return gaps_; }

private:
    void draw(eng::Scene& scene);
    // Steps from now until the clock next changes something (at most kRestSteps).
    int stepsToNextEvent() const;

    Window& window_;
    eng::Game& game_;
    KeptFrame kept_;
    Canvas::Box redrawn_;  // what changed since the frame last shown
    bool running_ = false;
    bool drawWanted_ = false;  // this step is the last of its batch
    bool mustDraw_ = true;     // the next frame is drawn whatever the watch says
    bool drawn_ = false;
    uint64_t shown_ = 0;
    uint64_t loadsSeen_ = 0;
    int quiet_ = 0;  // batches of steps in a row in which nothing happened
    bool inMotion_ = false;  // the last batch of steps drew a frame
    std::chrono::steady_clock::time_point lastShown_;
    uint64_t gaps_ = 0;
    double longestGap_ = 0;
};

}  // namespace platform
