/*
 * Finds the button under a screen point by giving each usable button a pixel box and keeping the
 * nearest box that contains the point.
 */
#include "engine/Buttons.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Scene.h"

namespace eng {

bool ButtonArea::contains(Vec2 p) const {
    return std::fabs(p.x - centre.x) <= halfWidth && std::fabs(p.y - centre.y) <= halfHeight;
}

std::optional<ButtonArea> buttonArea(const Scene& scene, const GameObject& o) {
    const Vec3 scale = o.lossyScale();
    // The absolute scale keeps a mirrored object's half sizes positive; a negative one could never
    // contain a point.
    const float w = o.visual().size.x * std::fabs(scale.x) / 2, h = o.visual().size.y * std::fabs(scale.y) / 2;
    // Screen-space objects already hold pixels in their position, so they need no camera.
    if (o.visual().screenSpace) {
        const Vec3 p = o.position();
        return ButtonArea{{p.x, p.y}, w, h, p.z};
    }
    const Camera* camera = scene.mainCamera();
    if (!camera) return std::nullopt;
    const Vec3 p = camera->worldToScreen(o.position());
    const float ppu = camera->pixelsPerUnit();
    return ButtonArea{{p.x, p.y}, w * ppu, h * ppu, p.z};
}

bool usable(const Button& b) { return b.interactable && b.onClick && b.gameObject()->activeInHierarchy(); }

Button* buttonAt(const Scene& scene, Vec2 p) {
    Button* best = nullptr;
    float bestDepth = 0;
    for (GameObject* o : scene.allObjects()) {
        auto* button = o->getComponent<Button>();
        if (!button || !usable(*button)) continue;
        const std::optional<ButtonArea> area = buttonArea(scene, *o);
        if (!area || !area->contains(p)) continue;
        // Smaller depth is nearer. The strict comparison leaves a tie with the object listed
        // first.
        if (!best || area->depth < bestDepth) {
            best = button;
            bestDepth = area->depth;
        }
    }
    return best;
}

}  // namespace eng
