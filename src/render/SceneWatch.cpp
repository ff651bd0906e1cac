#include "render/SceneWatch.h"

#include <cstring>
#include <string>

#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Game.h"
#include "overlays/CursorCanvas.h"

namespace render {
namespace {

// FNV-1a over the bytes of each field.
class Digest {
public:
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) mix(b);
    }
    void add(const std::string& s) {
        add(s.size());
        for (char c : s) mix(static_cast<unsigned char>(c));
    }
    void add(const eng::Vec2& v) { add(v.x), add(v.y); }
    void add(const eng::Vec3& v) { add(v.x), add(v.y), add(v.z); }
    void add(const eng::Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    uint64_t value() const { return h_; }

private:
    void mix(unsigned char b) {
        h_ ^= b;
        h_ *= 1099511628211ull;
    }
    uint64_t h_ = 14695981039346656037ull;
};

void addVisual(Digest& d, const eng::Visual& v) {
    d.add(static_cast<int>(v.shape));
    d.add(static_cast<int>(v.plane));
    d.add(v.color);
    d.add(v.outline);
    d.add(v.size);
    d.add(v.radius);
    d.add(v.innerRadius);
    d.add(v.angle);
    d.add(v.fillet);
    d.add(v.text);
    d.add(v.fontSize);
    d.add(v.picture);
    d.add(v.fillAmount);
    d.add(v.style);
    d.add(v.sortOrder);
    d.add(v.screenSpace);
    d.add(v.billboard);
    d.add(v.points.size());
    for (const eng::LinePoint& p : v.points) {
        d.add(p.position);
        d.add(p.color);
    }
    d.add(v.thickness);
    d.add(v.roundJoins);
}

}  // namespace

uint64_t sceneDigest(const eng::Scene& scene) {
    Digest d;
    d.add(scene.name());
    d.add(scene.game().screenWidth());
    d.add(scene.game().screenHeight());
    if (const eng::Camera* cam = scene.mainCamera()) {
        d.add(cam->gameObject()->id());
        d.add(cam->designSize);
        d.add(cam->nearClip);
    }
    for (const eng::GameObject* o : scene.allObjects()) {
        d.add(o->id());
        // What is hidden (by itself or by a parent) draws nothing, whatever it does.
        const bool shown = o->activeInHierarchy();
        d.add(shown);
        if (!shown) continue;
        d.add(o->parent() ? o->parent()->id() : uint64_t(0));
        d.add(o->localPosition);
        d.add(o->localEuler);
        d.add(o->localScale);
        addVisual(d, o->visual);
        // A state entered again starts its clock again: the history counts entries.
        if (const auto* a = o->getComponent<eng::Animator>()) d.add(a->state()), d.add(a->history().size());
        if (const auto* p = o->getComponent<eng::ParticleEffect>()) d.add(p->playing());
        if (const auto* r = o->getComponent<dulcora::LayoutRect>()) d.add(r->pivot);
    }
    return d.value();
}

bool SceneWatch::changed(const eng::Scene& scene) {
    const uint64_t now = sceneDigest(scene);
    const bool differs = !known_ || now != last_;
    last_ = now;
    known_ = true;
    return differs;
}

}  // namespace render
