#include "platform/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>


namespace platform {

FrameLoop::FrameLoop(Window& window, eng::Game& game) : window_(window), game_(game) {
    game_.setFrameTime(kFrameTime);
    game_.setScreenSize(window_.canvas().width(), window_.canvas().height());
}

void FrameLoop::draw(eng::Scene& scene) {
    if (!drawWanted_) return;
    Canvas::Box box;
    if (!kept_.draw(scene, window_.canvas(), background, mustDraw_, box)) return;
    // A frame after another one shown goes to the display only where it changed.
    if (mustDraw_ || shown_ == 0) {
        redrawn_ = {0, 0, window_.canvas().width(), window_.canvas().height()};
    } else if (redrawn_.x1 <= redrawn_.x0) {
        redrawn_ = box;
    } else if (box.x1 > box.x0) {
        redrawn_ = {std::min(redrawn_.x0, box.x0), std::min(redrawn_.y0, box.y0), std::max(redrawn_.x1, box.x1),
                    std::max(redrawn_.y1, box.y1)};
    }
    mustDraw_ = false;
    drawn_ = true;
}

int FrameLoop::stepsToNextEvent() const {
    if (mustDraw_ || kept_.movesWithClock()) return 1;
    const double next = game_.nextTimedEvent();
    // With nothing timed the loop still looks in now and then (a host's check
    // before steps); the game's clock keeps step with the wall clock.
    if (!std::isfinite(next)) return kRestSteps;
    const double steps = std::ceil((next - game_.time()) / kFrameTime - 1e-6);
    return static_cast<int>(std::clamp(steps, 1.0, double(kRestSteps)));
}

void FrameLoop::run() {
    using Clock = std::chrono::steady_clock;
    game_.onDraw = [this](eng::Scene& s) { draw(s); };
    running_ = true;
    auto last = Clock::now();
    auto resizedAt = last;
    bool resizePending = false;
    double owed = kFrameTime;  // the first frame is stepped and shown at once

    while (running_) {
        // Asleep until the next step is due or the player does something; at
        // rest, until the step in which the clock next changes something.
        const int due = quiet_ >= kQuietSteps && !resizePending ? stepsToNextEvent() : 1;
        const double untilStep = std::max(0.0, due * kFrameTime - owed);
        int waitMs = static_cast<int>(std::ceil(untilStep * 1000));
        if (resizePending) waitMs = std::min(waitMs, static_cast<int>(kResizeSettle * 1000));
        const WindowEvents events = window_.pollEvents(game_.input(), waitMs);
        if (events.quit) break;
        // Woken early by the player: the time asleep, in which nothing
        // happened, is let go, and the press goes into the next step at once.
        if (due > 1 && events.any) {
            last = Clock::now();
            owed = kFrameTime;
        }
        bool repaint = events.exposed;
        if (events.resized) {
            resizePending = true;
            resizedAt = Clock::now();
        }
        if (resizePending && std::chrono::duration<double>(Clock::now() - resizedAt).count() >= kResizeSettle) {
            resizePending = false;
            std::string error;
            kept_.reset();  // the canvas may be a new one
            if (window_.fitCanvas(error)) {
                game_.setScreenSize(window_.canvas().width(), window_.canvas().height());
                if (onResized) onResized(game_.screenWidth(), game_.screenHeight());
            } else
                game_.log().write("window: staying at the old drawing size: " + error);
            mustDraw_ = true;
        }

        const auto now = Clock::now();
        const int most = std::max(kMaxStepsPerFrame, due);
        owed += std::min(std::chrono::duration<double>(now - last).count(), most * kFrameTime);
        last = now;
        const int steps = std::min(most, static_cast<int>(owed / kFrameTime + 1e-9));
        if (steps > 0) {
            owed = std::max(0.0, owed - steps * kFrameTime);
            if (beforeSteps) beforeSteps();
            drawn_ = false;
            bool acted = events.any || mustDraw_;
            for (int i = 0; i < steps && running_; ++i) {
                drawWanted_ = i == steps - 1;  // only a frame that is shown is drawn
                game_.step();
                acted = acted || game_.clockActed();
            }
            drawWanted_ = false;
            // Nothing moved, nothing was pressed, nothing was drawn: at rest.
            quiet_ = acted || drawn_ || kept_.movesWithClock() ? 0 : quiet_ + 1;
            if (quiet_ == kQuietSteps) kept_.rest();
            // A screen just loaded is stepped and shown at once instead of a frame later:
            // the game's clock goes one step ahead of the wall clock, which nobody sees.
            if (game_.screensLoaded() != loadsSeen_) {
                loadsSeen_ = game_.screensLoaded();
                owed = std::max(owed, kFrameTime);
            }
            if (drawn_) {
                if (repaint)
                    window_.present();
                else
                    window_.present(redrawn_);
                redrawn_ = {};
                ++shown_;
                // A frame late after the one before, while the picture was moving.
                const auto shownAt = Clock::now();
                const double gap = std::chrono::duration<double>(shownAt - lastShown_).count();
                if (inMotion_ && gap > kSmoothGap) ++gaps_;
                if (inMotion_) longestGap_ = std::max(longestGap_, gap);
                lastShown_ = shownAt;
                if (onShown && game_.scene()) onShown(*game_.scene());
                repaint = false;
            }
        }
        if (steps > 0) inMotion_ = drawn_;
        // Uncovered or resized, the window shows the last frame again.
        if (repaint || (events.resized && !drawn_)) window_.present();
    }
    game_.onDraw = nullptr;
    game_.log().write("window: " + std::to_string(shown_) + " frames shown in " + std::to_string(game_.frame()) +
                      " game steps; " + std::to_string(gaps_) + " gaps over 25 ms between frames in motion (longest " +
                      std::to_string(static_cast<int>(longestGap_ * 1000)) + " ms)");
}

}  // namespace platform
