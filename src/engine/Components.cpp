/*
 * Keeps the clocks and states that drawing reads from stock components. Starting a state or effect
 * stores the game time, and ages are worked out from it on demand, so nothing here needs a
 * per-frame update.
 */
#include "engine/Components.h"

#include "engine/Game.h"
#include "engine/Scene.h"

namespace eng {

void Animator::setTrigger(const std::string& trigger) {
    history_.push_back(trigger);
    state_ = trigger;
    since_ = scene().game().time();
    gameObject()->markChanged();
}

// The layer is ignored. Replaying the current state still restarts its clock and adds to the
// history.
void Animator::play(const std::string& state, int) {
    history_.push_back(state);
    state_ = state;
    since_ = scene().game().time();
    gameObject()->markChanged();
}

void Animator::setInitialState(const std::string& state) {
    state_ = state;
    gameObject()->markChanged();
}

double Animator::stateTime() const { return scene().game().time() - since_; }

void ParticleEffect::play() {
    playing_ = true;
    ++plays_;
    startedAt_ = scene().game().time();
    gameObject()->markChanged();
}

void ParticleEffect::stop() {
    playing_ = false;
    gameObject()->markChanged();
}

void LayoutRect::setPivot(const Vec2& pivot) {
    pivot_ = pivot;
    gameObject()->markChanged();
}

// An effect ends by itself once its age reaches `duration`, even if stop was not called.
bool ParticleEffect::playing() const { return playing_ && age() < duration; }

double ParticleEffect::age() const { return scene().game().time() - startedAt_; }

bool Button::press() {
    if (!interactable || !gameObject()->activeInHierarchy() || !onClick) return false;
    onClick();
    return true;
}

}  // namespace eng
