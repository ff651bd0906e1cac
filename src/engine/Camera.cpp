/*
 * Converts between screen pixels and world units for an orthographic view, and casts rays against
 * collider boxes. Both conversions rest on halfHeight, which follows the current screen size, so
 * results hold until the screen or camera changes. A pointer press becomes a ray through
 * screenPointToRay, and raycast then picks the nearest collider it enters.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <limits>

#include "engine/Game.h"
#include "engine/Scene.h"

namespace eng {

namespace {
float aspectOf(const Game& g) {
    return g.screenHeight() > 0 ? static_cast<float>(g.screenWidth()) / static_cast<float>(g.screenHeight()) : 1.0f;
}
}  // namespace

float Camera::halfHeight() const {
    float aspect = aspectOf(scene().game());
    // Takes whichever half height fits both design sides. For 10 by 16 at aspect 0.5 it is max(8,
    // 10) = 10, so half the width is 5 and the full 10 units show.
    return std::max(designSize.y * 0.5f, designSize.x * 0.5f / aspect);
}

float Camera::halfWidth() const { return halfHeight() * aspectOf(scene().game()); }

float Camera::pixelsPerUnit() const {
    return static_cast<float>(scene().game().screenHeight()) / (2.0f * halfHeight());
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    const Game& g = scene().game();
    Vec3 cam = gameObject()->position();
    float u = screen.x / static_cast<float>(g.screenWidth()) - 0.5f;
    // Screen y runs down and world y up, hence the flip: pixel row 0 gives 0.5, the top edge of
    // the view.
    float v = 0.5f - screen.y / static_cast<float>(g.screenHeight());
    return {cam.x + u * 2.0f * halfWidth(), cam.y + v * 2.0f * halfHeight(), cam.z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    const Game& g = scene().game();
    Vec3 cam = gameObject()->position();
    float u = (world.x - cam.x) / (2.0f * halfWidth()) + 0.5f;
    float v = 0.5f - (world.y - cam.y) / (2.0f * halfHeight());
    return {u * static_cast<float>(g.screenWidth()), v * static_cast<float>(g.screenHeight()), world.z - cam.z};
}

Ray Camera::screenPointToRay(Vec2 screen) const { return {screenToWorld({screen.x, screen.y, nearClip}), {0, 0, 1}}; }

std::optional<RaycastHit> raycast(const Scene& scene, const Ray& ray, uint32_t layerMask, float maxDistance) {
    std::optional<RaycastHit> best;
    uint64_t bestId = std::numeric_limits<uint64_t>::max();
    float dirLen = ray.direction.length();
    if (dirLen <= 0) return best;
    // Unit length makes the hit distance and maxDistance world units, however long the given
    // direction is.
    Vec3 dir = ray.direction * (1.0f / dirLen);
    for (GameObject* o : scene.allObjects()) {
        if (!o->collider || !o->collider->enabled || !o->activeInHierarchy()) continue;
        // Layers outside 0 to 31 have no bit in the mask, and shifting by them would be undefined.
        if (o->layer < 0 || o->layer > 31 || !(layerMask & (1u << o->layer))) continue;
        // World box from the transformed corners.
        Mat4 m = o->worldMatrix();
        // The box stays aligned to the world axes, so a rotated collider is tested by the larger
        // box around it.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        const Collider& c = *o->collider;
        for (int k = 0; k < 8; ++k) {
            Vec3 corner{c.center.x + ((k & 1) ? 0.5f : -0.5f) * c.size.x,
                        c.center.y + ((k & 2) ? 0.5f : -0.5f) * c.size.y,
                        c.center.z + ((k & 4) ? 0.5f : -0.5f) * c.size.z};
            Vec3 w = m.transformPoint(corner);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
        // The ray is inside the box between tmin and tmax, and each axis narrows that span.
        // Starting tmin at 0 makes a ray that begins inside hit at distance 0.
        float tmin = 0, tmax = maxDistance;
        bool miss = false;
        const float o3[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const float d3[3] = {dir.x, dir.y, dir.z};
        const float lo3[3] = {lo.x, lo.y, lo.z};
        const float hi3[3] = {hi.x, hi.y, hi.z};
        for (int a = 0; a < 3 && !miss; ++a) {
            // A ray parallel to these faces would divide by zero; it can hit only if it starts
            // between them.
            if (std::fabs(d3[a]) < 1e-12f) {
                if (o3[a] < lo3[a] || o3[a] > hi3[a]) miss = true;
                continue;
            }
            float t1 = (lo3[a] - o3[a]) / d3[a];
            float t2 = (hi3[a] - o3[a]) / d3[a];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) miss = true;
        }
        if (miss) continue;
        // The small margin keeps rounding from deciding between level colliders; the lower id
        // does.
        bool better = !best || tmin < best->distance - 1e-6f ||
                      (std::fabs(tmin - best->distance) <= 1e-6f && o->id() < bestId);
        if (better) {
            best = RaycastHit{o, tmin, ray.origin + dir * tmin};
            bestId = o->id();
        }
    }
    return best;
}

}  // namespace eng
