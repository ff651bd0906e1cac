#include "overlays/warning.h"

#include "engine/Game.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace dulcora {

namespace {
constexpr float kShakeSeconds = 1.0f;
}

void warning::playWarning(eng::Vec3 pos) {
    eng::GameObject* sign = gameObject();
    eng::TweenManager& tweens = scene().tweens();
    const double now = scene().game().time();
    if (!restKnown_) {
        rest_ = sign->localScale();
        restKnown_ = true;
    }
    if (shake_) {
        // A wobble takes the size it finds as its rest: started over a running
        // one, it would keep a mid-wobble size, and quick refusals would creep
        // the sign until it stood upside down. The running one stops; the sign
        // still hides when it would have ended.
        shake_->kill();
        shake_ = nullptr;
        sign->setLocalScale(rest_);
        tweens
            .floatTo(
                sign, [] { return 0.0f; }, [](float) {}, 0, static_cast<float>(shakeEnds_ - now))
            .onComplete([this] { hideMe(); });
    }
    sign->setPosition(pos);
    sign->setActive(true);
    shakeEnds_ = now + kShakeSeconds;
    shake_ = &tweens.shakeScale(sign, kShakeSeconds, {0, 0.2f, 0}, 10, 10, true).onComplete([this] {
        shake_ = nullptr;
        hideMe();
    });
}

void warning::hideMe() { gameObject()->setActive(false); }

}  // namespace dulcora
