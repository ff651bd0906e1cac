#pragma once
// Scene objects: a name, an active flag, a local transform, ordered children,
// components and an optional look and collider. Objects belong to a Scene and
// live until that scene ends; destroy() takes one out of play at once (it is
// detached and inactive) while its memory stays valid, so a stale reference
// can still ask destroyed().
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Visual.h"

namespace eng {

class GameObject;
class Scene;
class Log;
class Random;
struct Platform;

class Component {
public:
    virtual ~Component() = default;
    GameObject* gameObject() const { return owner_; }
    Scene& scene() const;
    // The running game's shared log, random source and machine services.
    Log& log() const;
    Random& random() const;
    const Platform& platform() const;

    // Once, at the moment the object is first active in the hierarchy.
    virtual void awake() {}
    // Once, before the first frame tick in which the component is active.
    virtual void start() {}
    // Every frame tick while the object is active in the hierarchy. This one
    // does nothing, and says so: a component that keeps it is not ticked
    // again (an override need not, and must not, call it).
    virtual void update() { idle_ = true; }

    bool enabled = true;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool idle_ = false;  // its update does nothing
};

// An axis-aligned box in the object's local space; world-space hit boxes
// follow the object's position and scale.
struct Collider {
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 0.1f};
    bool enabled = true;
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name, uint64_t id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;  // for pointer hits only: drawing does not read it
    std::optional<Collider> collider;

    // The look. editVisual() marks the object changed: take it only to write.
    const Visual& visual() const { return visual_; }
    Visual& editVisual() {
        markChanged();
        return visual_;
    }

    uint64_t id() const { return id_; }
    Scene& scene() const { return *scene_; }

    // Activity.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }
    void destroy();

    // Local transform. Rotation is Euler degrees applied z, x, y.
    const Vec3& localPosition() const { return localPosition_; }
    const Vec3& localEuler() const { return localEuler_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalEuler(const Vec3& e);
    void setLocalScale(const Vec3& s);
    // One axis of the local position, the others kept as they are.
    void setLocalX(float x);
    void setLocalY(float y);
    void setLocalZ(float z);
    // The local rotation as it reads back: every angle in [0, 360).
    Vec3 localEulerAngles() const;

    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 position() const;
    void setPosition(const Vec3& world);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& world);
    Vec3 lossyScale() const;

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    int siblingIndex() const;
    // Keeps the world placement when worldPositionStays, as a move between
    // containers should; otherwise keeps the local values.
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    GameObject* findChild(const std::string& childName) const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Change marks, for whatever draws the scene. Anything that changes how
    // this object draws (its place, look, activity, parent, a component that
    // shapes its drawing) stamps it with the scene's current change round;
    // the stamp below is the latest of its own and its descendants'.
    void markChanged();
    uint64_t changedIn() const { return changed_; }
    uint64_t changedBelowIn() const { return below_; }

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    void wakeHierarchy();
    void markDestroyed();
    // Its descendants changed: stamps it and its ancestors as having changes below.
    void markBelow(uint64_t round);

    Scene* scene_;
    uint64_t id_;
    bool active_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Vec3 localEuler_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Visual visual_;
    uint64_t changed_ = 0;
    uint64_t below_ = 0;
};

}  // namespace eng
