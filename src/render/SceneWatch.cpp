#include "render/SceneWatch.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string>

#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Game.h"

namespace render {
namespace {

// A word at a time: the digest is taken every frame, over every object.
class Digest {
public:
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
        uint64_t w = 0;
        std::memcpy(&w, &value, sizeof(T));
        mix(w);
    }
    void add(const std::string& s) {
        mix(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            mix(w);
        }
        if (i < s.size()) {
            uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            mix(w);
        }
    }
    void add(const eng::Vec2& v) { add(pair(v.x, v.y)); }
    void add(const eng::Vec3& v) { add(pair(v.x, v.y)), add(v.z); }
    void add(const eng::Color& c) { add(pair(c.r, c.g)), add(pair(c.b, c.a)); }
    uint64_t value() const { return h_ ^ (h_ >> 29); }

private:
    static uint64_t pair(float a, float b) {
        uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        return (uint64_t(x) << 32) | y;
    }
    void mix(uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 31;
    }
    uint64_t h_ = 0x243F6A8885A308D3ull;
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
    d.add(v.look.word());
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
        d.add(o->localPosition());
        d.add(o->localEuler());
        d.add(o->localScale());
        addVisual(d, o->visual());
        // A state entered again starts its clock again: the history counts entries.
        if (o->components().empty()) continue;
        if (const auto* a = o->getComponent<eng::Animator>()) d.add(a->state()), d.add(a->history().size());
        if (const auto* p = o->getComponent<eng::ParticleEffect>()) d.add(p->playing());
        if (const auto* r = o->getComponent<eng::LayoutRect>()) d.add(r->pivot());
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
