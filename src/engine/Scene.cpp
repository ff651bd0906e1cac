#include "engine/Scene.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Game.h"

namespace eng {

Scene::Scene(Game& game, std::string name) : game_(&game), name_(std::move(name)) {
    tweens_.setFrame(game.frame());
    routines_.setClock(game.time(), game.frame());
}

Scene::~Scene() {
    // Nothing of a scene that ends is completed: sequences and tweens go first.
    routines_.stopAll();
    tweens_.killAll();
    unstarted_.clear();
    ticking_.clear();
    roots_.clear();
    objects_.clear();
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextId_++));
    GameObject* obj = objects_.back().get();
    if (parent && !parent->destroyed()) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
    } else {
        roots_.push_back(obj);
    }
    obj->markChanged();
    return obj;
}

std::vector<GameObject*> Scene::allObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed()) out.push_back(o.get());
    return out;
}

GameObject* Scene::find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name == name) return o.get();
    return nullptr;
}

Camera* Scene::mainCamera() const {
    if (camera_ && !camera_->gameObject()->destroyed()) return camera_;
    return findComponent<Camera>();
}

void Scene::tickComponents() {
    // What has started leaves the first list, what ticks nothing the second:
    // each frame passes over only the components that may still do something,
    // in the order they were added, as a pass over all of them would.
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), [](const Component* c) { return !c || c->started_; }),
                     unstarted_.end());
    ticking_.erase(std::remove_if(ticking_.begin(), ticking_.end(), [](const Component* c) { return !c || c->idle_; }),
                   ticking_.end());
    // Components added during this pass tick from the next frame on.
    const size_t starting = unstarted_.size(), ticking = ticking_.size();
    for (size_t i = 0; i < starting; ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || !c->enabled) continue;
        GameObject* o = c->gameObject();
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        c->started_ = true;
        c->start();
    }
    for (size_t i = 0; i < ticking; ++i) {
        Component* c = ticking_[i];
        if (!c || !c->started_ || !c->enabled) continue;
        GameObject* o = c->gameObject();
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        c->update();
    }
}

void Scene::onDestroyed(GameObject* obj) {
    tweens_.killTarget(obj);
    routines_.stopOwnedBy(obj);
    // Only cleared here; the tick compacts the lists, so a tick in progress
    // never sees its indices shift.
    for (auto* list : {&unstarted_, &ticking_})
        for (auto& c : *list)
            if (c && c->gameObject() == obj) c = nullptr;
}

void Scene::addRoot(GameObject* obj) { roots_.push_back(obj); }

void Scene::removeRoot(GameObject* obj) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
    noteChange();
}

}  // namespace eng
