#pragma once
// Small stock components: an animation state machine driven by triggers, a
// particle effect that can be played, an on-screen button, and templates.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace eng {

class Scene;

// A template builds an object tree (inactive parts included) and returns its root.
using Template = std::function<GameObject*(Scene&)>;

// A named-state machine: a trigger moves it to the state of the same name
// (authored figures have one state per trigger); play() jumps to a state.
class Animator : public Component {
public:
    void setTrigger(const std::string& trigger);
    void play(const std::string& state, int layer = 0);
    const std::string& state() const { return state_; }
    // Seconds since the current state began, for drawing.
    double stateTime() const;
    const std::vector<std::string>& history() const { return history_; }
    // Starts in `state` without entering it: no history, no new clock.
    void setInitialState(const std::string& state);

private:
    std::string state_ = "idle";
    std::vector<std::string> history_;
    double since_ = 0;
};

// A burst of particles; the renderer draws it from its clock.
class ParticleEffect : public Component {
public:
    float duration = 1.0f;
    void play();
    void stop();
    bool playing() const;
    double age() const;
    int plays() const { return plays_; }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int plays_ = 0;
};

// How an element sits on the screen layer: `pivot` is the point of the element,
// in fractions of its width and height, that lies on its position.
class LayoutRect : public Component {
public:
    const Vec2& pivot() const { return pivot_; }
    void setPivot(const Vec2& pivot);

private:
    Vec2 pivot_{0.5f, 0.5f};
};

class Button : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;
    // Presses the button if it is shown and usable; true when it acted.
    bool press();
};

}  // namespace eng
