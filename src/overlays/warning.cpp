#include "overlays/warning.h"

#include "engine/Scene.h"

namespace dulcora {

void warning::playWarning(eng::Vec3 pos) {
    eng::GameObject* sign = gameObject();
    sign->setPosition(pos);
    sign->setActive(true);
    scene().tweens().shakeScale(sign, 1.0f, {0, 0.2f, 0}, 10, 10, true).onComplete([this] { hideMe(); });
}

void warning::hideMe() { gameObject()->setActive(false); }

}  // namespace dulcora
