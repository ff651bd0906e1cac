#include "engine/Game.h"

#include <limits>
#include <stdexcept>

#include "engine/Buttons.h"

namespace eng {

Game::Game() : ownRuntime_(std::make_unique<Runtime>()), runtime_(ownRuntime_.get()) {}
Game::Game(Runtime& runtime) : runtime_(&runtime) {}
Game::~Game() { scene_.reset(); }

void Game::registerScreen(const std::string& name, ScreenBuilder builder) { screens_[name] = std::move(builder); }

void Game::loadScreen(const std::string& name) { pending_ = name; }

void Game::loadScreenNow(const std::string& name) {
    pending_.clear();
    swapScreen(name);
}

void Game::swapScreen(const std::string& name) {
    auto it = screens_.find(name);
    if (it == screens_.end()) throw std::invalid_argument("no screen named \"" + name + "\"");
    scene_.reset();  // the old screen ends first, completing nothing
    scene_ = std::make_unique<Scene>(*this, name);
    ++loads_;
    it->second(*scene_);
    if (onScreenLoaded) onScreenLoaded(*scene_);
}

void Game::step() {
    phase_ = 1;
    input_.sample();
    // A press on an on-screen button acts as it is sampled, at the moment it
    // arrived: before the clock moves on to this frame, so what the button
    // starts (a wait, a tween) counts from the press. The rest of the frame
    // still sees the press, as it sees any press.
    if (scene_ && input_.state().buttonDown)
        if (Button* b = buttonAt(*scene_, input_.state().pointer)) b->press();
    ++frame_;
    // Whole frames times the frame time: no drift over a long session.
    time_ = baseTime_ + static_cast<double>(frame_ - baseFrame_) * dt_;
    clockActed_ = false;
    if (scene_) {
        Scene& s = *scene_;
        const uint64_t routineSteps = s.routines().steps();
        const bool tweening = s.tweens().activeCount() > 0;
        s.routines().setClock(time_, frame_);
        s.tweens().setFrame(frame_);
        phase_ = 2;
        s.tickComponents();
        phase_ = 3;
        s.tweens().update(dt_, frame_);
        phase_ = 4;
        s.routines().resumeTimed(time_, frame_);
        phase_ = 5;
        if (onDraw) onDraw(s);
        phase_ = 6;
        s.routines().resumeEndOfFrame(frame_);
        clockActed_ = tweening || s.routines().steps() != routineSteps || s.tweens().activeCount() > 0;
    }
    phase_ = 7;
    if (!pending_.empty()) {
        std::string name = std::move(pending_);
        pending_.clear();
        swapScreen(name);
    }
    phase_ = 0;
}

double Game::nextTimedEvent() const {
    if (!pending_.empty()) return time_;
    if (!scene_) return std::numeric_limits<double>::infinity();
    if (scene_->tweens().activeCount() > 0) return time_;
    return scene_->routines().nextWake();
}

void Game::advance(double seconds) {
    double until = time_ + seconds - 1e-9;
    while (time_ < until) step();
}

}  // namespace eng
