/*
 * Measures an object's gap to the top once, then re-applies it on every update, so a resized
 * window is followed.
 */
#include "scenes/RoomFit.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace dulcora {

void TopAnchor::start() { update(); }

void TopAnchor::update() {
    eng::GameObject* o = gameObject();
    if (!placed_) {
        laidOutY_ = o->localPosition().y;
        placed_ = true;
    }
    const eng::Camera* cam = scene().mainCamera();
    if (!cam) return;
    const float top = cam->gameObject()->position().y + cam->halfHeight();
    // With below 0.8 and a laid-out height of 7.2, a top at 10 gives 9.2, while a top at 6 keeps
    // 7.2.
    const float y = std::max(laidOutY_, top - below);
    if (o->localPosition().y != y) o->setLocalY(y);
}

TopAnchor* anchorToTop(eng::GameObject* o, float designTop) {
    auto* a = o->addComponent<TopAnchor>();
    a->below = designTop - o->localPosition().y;
    return a;
}

}  // namespace dulcora
