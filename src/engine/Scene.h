#pragma once
// A screen: the objects, tweens and timed sequences of one loaded scene.
// Ending a scene ends all of them without completing anything.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace eng {

class Game;
class Camera;

class Scene {
public:
    Scene(Game& game, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Game& game() const { return *game_; }
    TweenManager& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }
    const TweenManager& tweens() const { return tweens_; }
    const RoutineScheduler& routines() const { return routines_; }

    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Every live object, in creation order.
    std::vector<GameObject*> allObjects() const;
    // First live object with this name, active or not.
    GameObject* find(const std::string& name) const;
    template <class T>
    T* findComponent() const {
        for (auto& o : objects_)
            if (!o->destroyed())
                if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    Camera* mainCamera() const;
    void setMainCamera(Camera* cam) { camera_ = cam; }

    void startRoutine(Routine r, const GameObject* owner = nullptr) { routines_.start(std::move(r), owner); }

    // Change rounds. A change to how an object draws stamps it with the
    // current round (see GameObject::markChanged()). Whatever watches the
    // scene for changes opens a new round as it looks: a stamp later than
    // the round it closed then means a change since that look.
    uint64_t changeRound() const { return round_; }
    // Looking changes nothing in the scene, so a const one can be looked at.
    uint64_t closeChangeRound() const { return round_++; }
    // The round of the latest change anywhere in the scene (0: none yet).
    uint64_t lastChange() const { return lastChange_; }
    // The round in which an object was last destroyed (0: none yet). A
    // destroyed object leaves the tree unwalked, so a watch cannot see it go.
    uint64_t lastRemoval() const { return lastRemoval_; }

    // Frame phase: start() of components not yet started, then update() of all
    // active ones, in the order the components were added.
    void tickComponents();

private:
    friend class GameObject;
    void registerComponent(Component* c) {
        unstarted_.push_back(c);
        ticking_.push_back(c);
    }
    void onDestroyed(GameObject* obj);
    void addRoot(GameObject* obj);
    void removeRoot(GameObject* obj);
    void noteChange() { lastChange_ = round_; }
    void noteRemoval() { lastRemoval_ = round_; }

    Game* game_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    // Both in the order the components were added: those not started yet, and
    // those whose update may do something.
    std::vector<Component*> unstarted_;
    std::vector<Component*> ticking_;
    TweenManager tweens_;
    RoutineScheduler routines_;
    Camera* camera_ = nullptr;
    uint64_t nextId_ = 1;
    mutable uint64_t round_ = 1;
    uint64_t lastChange_ = 0;
    uint64_t lastRemoval_ = 0;
};

}  // namespace eng
