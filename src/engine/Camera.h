#pragma once
// The orthographic main camera. It looks along +z, unrotated; the screen is
// measured in pixels from the top left, y down. The visible world area is at
// least `designSize` whatever the screen's aspect ratio.
#include <optional>

#include "engine/GameObject.h"

namespace eng {

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

struct RaycastHit {
    GameObject* object = nullptr;
    float distance = 0;
    Vec3 point;
};

class Camera : public Component {
public:
    Vec2 designSize{10, 16};   // world units that must stay visible
    float nearClip = 0.3f;

    float halfHeight() const;
    float halfWidth() const;
    // A screen point (pixels) at `depth` in front of the camera.
    Vec3 screenToWorld(Vec3 screen) const;
    // World point to pixels; z is the depth in front of the camera.
    Vec3 worldToScreen(Vec3 world) const;
    // The ray from the near plane through a screen point, straight ahead.
    Ray screenPointToRay(Vec2 screen) const;
    float pixelsPerUnit() const;
};

// First active collider on a layer in `mask` that the ray meets: nearest entry
// point first; at equal distance the object made first wins.
std::optional<RaycastHit> raycast(const Scene& scene, const Ray& ray, uint32_t layerMask,
                                  float maxDistance = 1e30f);

}  // namespace eng
