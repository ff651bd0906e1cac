#pragma once
// Tweens: animate a value or an object's position, rotation or scale over
// time. They advance in their own phase of the frame, after the component
// ticks. A tween made during a frame's ticks or tween phase gets its first
// update (start callback, value at time 0) in that same frame's tween phase;
// from then on it advances by the frame time.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"

namespace eng {

class GameObject;

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, OutBack };
// The ease a tween gets when none is set.
constexpr Ease kDefaultEase = Ease::OutQuad;
float applyEase(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    virtual ~Tween() = default;

    Tween& setDelay(float seconds) { delay_ = seconds; return *this; }
    Tween& setEase(Ease e) { ease_ = e; return *this; }
    // Number of runs; -1 runs for ever. Yoyo runs every second one backwards.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
    Tween& onStart(std::function<void()> f) { onStart_ = std::move(f); return *this; }
    Tween& onUpdate(std::function<void()> f) { onUpdate_ = std::move(f); return *this; }
    Tween& onWaypointChange(std::function<void(int)> f) { onWaypoint_ = std::move(f); return *this; }
    Tween& onComplete(std::function<void()> f) { onComplete_ = std::move(f); return *this; }

    GameObject* target() const { return target_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    Ease ease() const { return ease_; }
    int loops() const { return loops_; }
    bool isActive() const { return !killed_ && !finished_; }
    bool started() const { return started_; }
    // Stops the tween where it stands; no completion callback runs.
    void kill() { killed_ = true; }

protected:
    Tween(GameObject* target, float duration) : target_(target), duration_(duration) {}
    // Called once when the tween starts (after its delay): capture start values.
    virtual void begin() {}
    // Called once right after the start callback.
    virtual void afterStart() {}
    // Called with the eased progress of the current run (0..1).
    virtual void apply(float eased) = 0;
    // Called once after the last run, before the completion callback.
    virtual void finish() {}
    void fireWaypoint(int n) { if (onWaypoint_) onWaypoint_(n); }
    bool isKilled() const { return killed_; }

private:
    friend class TweenManager;
    void advance(double delta);

    GameObject* target_;
    float duration_;
    float delay_ = 0;
    Ease ease_ = kDefaultEase;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    double elapsed_ = 0;
    bool started_ = false;
    bool finished_ = false;
    bool killed_ = false;
    uint64_t createdFrame_ = 0;
    std::function<void()> onStart_, onUpdate_, onComplete_;
    std::function<void(int)> onWaypoint_;
};

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // World position.
    Tween& moveTo(GameObject* obj, Vec3 world, float duration);
    Tween& localMoveTo(GameObject* obj, Vec3 local, float duration);
    // One local axis only (0 = x, 1 = y, 2 = z).
    Tween& localMoveAxisTo(GameObject* obj, int axis, float value, float duration);
    Tween& scaleTo(GameObject* obj, Vec3 scale, float duration);
    // Local Euler rotation, each axis turning the shorter way.
    Tween& rotateTo(GameObject* obj, Vec3 euler, float duration);
    // Any float; `owner` is the object whose kill stops it (may be null).
    Tween& floatTo(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float end,
                   float duration);
    // Shakes the local scale around its value at the start and returns it there.
    Tween& shakeScale(GameObject* obj, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut);
    // Moves through world points on a Catmull-Rom curve, starting from where the
    // object stands now. Waypoint 0 (the start) is reported when the tween
    // starts; waypoint n when the n-th given point is reached; in a frame the
    // waypoint report comes before the update report.
    Tween& path(GameObject* obj, std::vector<Vec3> points, float duration, int resolution = 2);

    // Kills every tween of the object without completing it.
    int killTarget(const GameObject* obj);
    void killAll();
    int countFor(const GameObject* obj) const;
    std::vector<Tween*> tweensOf(const GameObject* obj) const;
    size_t activeCount() const;

    void update(double dt, uint64_t frame);
    void setFrame(uint64_t frame) { frame_ = frame; }

private:
    Tween& add(std::unique_ptr<Tween> t);
    std::vector<std::unique_ptr<Tween>> tweens_;
    uint64_t frame_ = 0;
    uint64_t shakeSeed_ = 1;
    bool updating_ = false;
};

}  // namespace eng
