/*
 * Keeps the scene tree: waking components, taking objects out of play, stamping changes and
 * converting between local and world placement. Only local values are stored; world position,
 * rotation and scale are worked out by walking up the parents on each request, and the world
 * setters convert back to local ones. A real change goes through markChanged, which stamps the
 * object with the scene's current round and passes a mark up to its ancestors, so a reader can
 * skip branches without a fresh mark.
 */
#include "engine/GameObject.h"

#include "engine/Game.h"

#include <algorithm>
#include <cstring>

#include "engine/Scene.h"

namespace eng {

Scene& Component::scene() const { return owner_->scene(); }
Log& Component::log() const { return scene().game().log(); }
Random& Component::random() const { return scene().game().random(); }
const Platform& Component::platform() const { return scene().game().platform(); }

GameObject::GameObject(Scene& scene, std::string n, uint64_t id) : name(std::move(n)), scene_(&scene), id_(id) {}

bool GameObject::activeInHierarchy() const {
    if (destroyed_) return false;
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (destroyed_) return;
    if (active_ != active) markChanged();
    active_ = active;
    // Under an inactive ancestor nothing wakes yet; activating that ancestor later walks down to
    // here.
    if (active && activeInHierarchy()) wakeHierarchy();
}

void GameObject::wakeHierarchy() {
    if (!active_ || destroyed_) return;
    // Indexed, with the size read on each pass, because awake() may add a component and reallocate
    // the vector. The flag is set before the call so that a nested walk cannot awake the same
    // component twice.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
    }
    // A copy, because awake() may add, move or destroy children during the loop. The pointers stay
    // valid, as objects live until their scene ends.
    auto kids = children_;
    for (auto* ch : kids) ch->wakeHierarchy();
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The owner must be set before awake() runs, since a component reaches its scene, log and
    // random source through it.
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->registerComponent(raw);
    markChanged();  // an animator, a burst or a layout shapes how it draws
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        raw->awake();
    }
}

void GameObject::destroy() {
    if (destroyed_) return;
    // Has to come before the unlinking below: the mark climbs through parent_, which is about to
    // be cleared.
    markChanged();
    scene_->noteRemoval();
    if (parent_) {
        parent_->markChanged();  // a parent that is shown now shows less
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
    } else {
        scene_->removeRoot(this);
    }
    markDestroyed();
}

namespace {
// Writing the value it holds changes nothing. Bit for bit: a value that reads
// the same may still draw differently (-0, NaN).
bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
}  // namespace

void GameObject::markChanged() {
    const uint64_t round = scene_->changeRound();
    changed_ = round;
    below_ = round;
    scene_->noteChange();
    if (parent_) parent_->markBelow(round);
}

void GameObject::markBelow(uint64_t round) {
    // A stamp already of this round is on every ancestor too.
    for (GameObject* o = this; o && o->below_ != round; o = o->parent_) o->below_ = round;
    scene_->noteChange();
}

void GameObject::setLocalPosition(const Vec3& p) {
    if (sameBits(localPosition_, p)) return;
    localPosition_ = p;
    markChanged();
}

void GameObject::setLocalEuler(const Vec3& e) {
    if (sameBits(localEuler_, e)) return;
    localEuler_ = e;
    markChanged();
}

void GameObject::setLocalScale(const Vec3& s) {
    if (sameBits(localScale_, s)) return;
    localScale_ = s;
    markChanged();
}

void GameObject::setLocalX(float x) { setLocalPosition({x, localPosition_.y, localPosition_.z}); }
void GameObject::setLocalY(float y) { setLocalPosition({localPosition_.x, y, localPosition_.z}); }
void GameObject::setLocalZ(float z) { setLocalPosition({localPosition_.x, localPosition_.y, z}); }

// Ends the whole subtree. Only its top object was unlinked by destroy(); the links between the
// objects inside it stay as they were.
void GameObject::markDestroyed() {
    destroyed_ = true;
    active_ = false;
    scene_->onDestroyed(this);
    for (auto* ch : children_) ch->markDestroyed();
}

Vec3 GameObject::localEulerAngles() const {
    return {normalizeAngle(localEuler_.x), normalizeAngle(localEuler_.y), normalizeAngle(localEuler_.z)};
}

Mat4 GameObject::localMatrix() const {
    // Read from right to left: a point is scaled, then rotated, then moved.
    return Mat4::translate(localPosition_) * Mat4::rotateEuler(localEuler_) * Mat4::scale(localScale_);
}

Mat4 GameObject::worldMatrix() const {
    Mat4 m = localMatrix();
    for (const GameObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vec3 GameObject::position() const { return worldMatrix().translation(); }

void GameObject::setPosition(const Vec3& world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Undoes the parent's world transform. With an unrotated parent at x = 10 and scale 2, world x
    // = 14 is stored as (14 - 10) / 2 = 2.
    setLocalPosition(parent_->worldMatrix().inverseAffine().transformPoint(world));
}

namespace {
// Takes the scale out by bringing each basis column to unit length. A column of nearly zero length
// is divided by 1 instead, which avoids dividing by zero.
Mat4 rotationOnly(const Mat4& m) {
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        Vec3 col{m.at(0, c), m.at(1, c), m.at(2, c)};
        float len = col.length();
        if (len < 1e-12f) len = 1;
        r.at(0, c) = col.x / len;
        r.at(1, c) = col.y / len;
        r.at(2, c) = col.z / len;
    }
    return r;
}
bool isIdentityRotation(const GameObject* o) {
    for (; o; o = o->parent())
        if (o->localEuler().x != 0 || o->localEuler().y != 0 || o->localEuler().z != 0) return false;
    return true;
}
}  // namespace

Vec3 GameObject::eulerAngles() const {
    // With no rotation above, the stored angles are already the world ones. Going through a matrix
    // could return another triple for the same rotation: x = 120 would come back as (60, 180,
    // 180).
    if (isIdentityRotation(parent_)) return localEulerAngles();
    return eulerFromRotation(rotationOnly(worldMatrix()));
}

void GameObject::setEulerAngles(const Vec3& world) {
    if (isIdentityRotation(parent_)) {
        setLocalEuler(world);
        return;
    }
    Mat4 parentRot = rotationOnly(parent_->worldMatrix());
    // Rotations are orthonormal: the inverse is the transpose.
    Mat4 inv;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inv.at(i, j) = parentRot.at(j, i);
    // World rotation is parent times local, so local is the parent's inverse times world.
    setLocalEuler(eulerFromRotation(inv * Mat4::rotateEuler(world)));
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when a
// rotated object sits under an unevenly scaled one.
Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) {
        s.x *= p->localScale_.x;
        s.y *= p->localScale_.y;
        s.z *= p->localScale_.z;
    }
    return s;
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int GameObject::siblingIndex() const {
    // Roots have no sibling list here, so they answer -1.
    if (!parent_) return -1;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (destroyed_ || newParent == parent_) return;
    // The world values are read before any link changes, because all three are computed through
    // the old parent.
    Vec3 worldPos = position();
    Vec3 worldRot = eulerAngles();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        scene_->removeRoot(this);
    }
    // The old parent lost a child, so its chain is stamped while parent_ still points to it;
    // markChanged() below then stamps the new chain.
    if (parent_) parent_->markBelow(scene_->changeRound());
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    else scene_->addRoot(this);
    markChanged();
    if (worldPositionStays) {
        setEulerAngles(worldRot);
        setPosition(worldPos);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        // World scale 2 under a parent of scale 4 becomes local 0.5. Where the parent's axis is 0
        // the world value is kept, as no division is possible.
        setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // Moving out from under an inactive parent can make this subtree active for the first time.
    if (activeInHierarchy()) wakeHierarchy();
}

// Looks at direct children only; among equal names the first in order wins.
GameObject* GameObject::findChild(const std::string& childName) const {
    for (auto* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

}  // namespace eng
