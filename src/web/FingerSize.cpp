#include "FingerSize.h"

#include <algorithm>
#include <cmath>

#include "engine/Buttons.h"
#include "engine/Camera.h"
#include "scenes/RoomFit.h"

namespace web {

void FingerSize::start() { update(); }

void FingerSize::update() {
    eng::GameObject* o = gameObject();
    const float wanted = minPixels ? *minPixels : 0.0f;
    const std::optional<eng::ButtonArea> area = eng::buttonArea(scene(), *o);
    if (!area || authored_.x == 0 || authored_.y == 0) return;
    // The shorter side as it would be drawn at the authored scale.
    const float grown = o->localScale().x / authored_.x;
    const float shorter = 2 * std::min(area->halfWidth, area->halfHeight) / grown;
    const float factor = shorter > 0 ? std::max(1.0f, wanted / shorter) : 1.0f;
    const eng::Vec3 scale{authored_.x * factor, authored_.y * factor, authored_.z};
    if (o->localScale().x != scale.x || o->localScale().y != scale.y) o->setLocalScale(scale);

    const eng::Camera* cam = scene().mainCamera();
    if (!anchor_ || !cam) return;
    // As the anchor places it, but never so high that the grown button leaves the screen.
    const float top = cam->gameObject()->position().y + cam->halfHeight();
    const float half = o->visual().size.y * std::fabs(scale.y) / 2;
    const float y = std::min(std::max(laidOutY_, top - anchor_->below), top - gap_ - half);
    if (o->localPosition().y != y) o->setLocalY(y);
}

void fitButtonsToFingers(eng::Scene& scene, const float* minPixels) {
    for (eng::GameObject* o : scene.allObjects()) {
        if (!o->getComponent<eng::Button>() || o->getComponent<FingerSize>()) continue;
        auto* f = o->addComponent<FingerSize>();
        f->minPixels = minPixels;
        f->authored_ = o->localScale();
        // Only an object at the top of the room, not inside another one, is placed here.
        if (auto* a = o->getComponent<dulcora::TopAnchor>(); a && !o->parent()) {
            a->enabled = false;
            f->anchor_ = a;
            f->laidOutY_ = o->localPosition().y;
            f->gap_ = std::max(0.0f, a->below - o->visual().size.y * std::fabs(o->localScale().y) / 2);
        }
    }
}

}  // namespace web
