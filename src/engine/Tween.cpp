/*
 * Moves objects and plain floats towards end values over time. TweenManager builds each tween,
 * stamps it with the current frame and owns it; its update calls advance on the active ones, which
 * turns elapsed time into eased progress and hands that to the subclass's apply. begin reads start
 * values before the first apply, and finish follows the last one. Callbacks may add or kill tweens
 * midway, so Tween::kill only sets a flag that advance rechecks, and update sweeps the list after
 * its pass.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace eng {

// Time outside 0..1 is clamped, but the result may leave that range: OutBack at t = 0.5 gives
// about 1.09, so an apply can be handed progress above 1.
float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.0f;
            return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
        }
    }
    return t;
}

void Tween::advance(double delta) {
    if (killed_ || finished_) return;
    // Absorbs rounding in the summed frame times; without it a delay or the last run could end one
    // frame late.
    constexpr double eps = 1e-6;
    elapsed_ += delta;
    if (!started_) {
        if (elapsed_ + eps < delay_) return;
        started_ = true;
        // Start values are read before onStart_ runs, so what that callback does to the object
        // does not change where the tween starts from.
        begin();
        if (onStart_) onStart_();
        if (killed_) return;
        afterStart();
        if (killed_) return;
    }
    double local = std::max(0.0, elapsed_ - delay_);
    const bool forever = loops_ < 0;
    const int runs = std::max(1, loops_);
    const double total = duration_ <= 0 ? 0 : static_cast<double>(runs) * duration_;
    if (!forever && (duration_ <= 0 || local + eps >= total)) {
        // An even number of Yoyo runs ends on a backward one: 2 loops finish at progress 0, 3
        // loops at 1.
        bool endsAtStart = loopType_ == LoopType::Yoyo && runs % 2 == 0;
        apply(applyEase(ease_, endsAtStart ? 0.0f : 1.0f));
        if (killed_) return;
        finish();
        if (killed_) return;
        if (onUpdate_) onUpdate_();
        if (killed_) return;
        // Set before onComplete_, so inside that callback this tween already counts as inactive.
        finished_ = true;
        if (onComplete_) onComplete_();
        return;
    }
    // With a 0.5 s run, local = 1.2 gives 2 runs done and frac = 0.4. When eps completes a run a
    // hair early, frac falls just below 0 and the clamp brings it back.
    double runsDone = std::floor(local / duration_ + eps);
    double frac = (local - runsDone * duration_) / duration_;
    frac = std::clamp(frac, 0.0, 1.0);
    // Mirrors time before easing, so the way back retraces the same curve: 0.25 into a backward
    // run reads the curve at 0.75.
    if (loopType_ == LoopType::Yoyo && static_cast<long long>(runsDone) % 2 == 1) frac = 1.0 - frac;
    apply(applyEase(ease_, static_cast<float>(frac)));
    if (killed_) return;
    if (onUpdate_) onUpdate_();
}

namespace {

class Vec3Tween : public Tween {
public:
    Vec3Tween(GameObject* target, float duration, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
              bool angles)
        : Tween(target, duration), get_(std::move(get)), set_(std::move(set)), end_(end), angles_(angles) {}

protected:
    // For angles the end is rebuilt from the start: from 350 towards 10, a shorter way of +20 puts
    // to_ at 370, and the lerp does not swing back through 180.
    void begin() override {
        start_ = get_();
        if (angles_) {
            // Turn the shorter way on every axis.
            to_ = {start_.x + deltaAngle(start_.x, end_.x), start_.y + deltaAngle(start_.y, end_.y),
                   start_.z + deltaAngle(start_.z, end_.z)};
        } else {
            to_ = end_;
        }
    }
    void apply(float e) override {
        // The final step lands exactly on the target, not on the shorter-way copy.
        if (e >= 1.0f && angles_) set_(to_);
        else set_(Vec3::lerp(start_, to_, e));
    }

private:
    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    Vec3 end_, start_, to_;
    bool angles_;
};

class FloatTween : public Tween {
public:
    FloatTween(GameObject* owner, float duration, std::function<float()> get, std::function<void(float)> set, float end)
        : Tween(owner, duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void begin() override { start_ = get_(); }
    void apply(float e) override { set_(start_ + (end_ - start_) * e); }

private:
    std::function<float()> get_;
    std::function<void(float)> set_;
    float end_, start_ = 0;
};

class ShakeTween : public Tween {
public:
    ShakeTween(GameObject* obj, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut,
               uint64_t seed)
        : Tween(obj, duration), strength_(strength), fadeOut_(fadeOut) {
        // Its own generator: a wobble never shifts the game's shared draws.
        Pcg32 rng(seed);
        // Vibrato counts wobbles per second: 10 over 0.5 s gives 5, and a rest key at each end
        // makes 7 offsets.
        int n = std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
        offsets_.reserve(static_cast<size_t>(n) + 2);
        offsets_.push_back({0, 0, 0});
        float sign = 1;
        for (int i = 0; i < n; ++i) {
            float fade = fadeOut_ ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
            // One jitter per wobble, shared by the three axes: randomness 90 gives a factor
            // between 0.5 and 1, and 0 keeps full strength.
            float jitter = 1.0f - std::min(randomness, 180.0f) / 180.0f * rng.rangeF(0.0f, 1.0f);
            auto axis = [&](float s) { return s * sign * fade * jitter * (rng.rangeF(0.0f, 1.0f) < 0.5f ? 0.8f : 1.0f); };
            // A braced list is evaluated left to right, so x, y and z draw in a fixed order and
            // the same seed repeats the same shake.
            offsets_.push_back({axis(strength.x), axis(strength.y), axis(strength.z)});
            sign = -sign;
        }
        offsets_.push_back({0, 0, 0});
        setEase(Ease::Linear);
    }

protected:
    void begin() override { base_ = target()->localScale(); }
    void apply(float e) override {
        // Key offsets, from rest through the wobbles back to rest.
        float pos = e * static_cast<float>(offsets_.size() - 1);
        // With 7 keys, e = 1 gives pos = 6; capping i at 5 keeps i + 1 inside the list and makes f
        // = 1, the last key.
        size_t i = std::min(offsets_.size() - 2, static_cast<size_t>(pos));
        float f = pos - static_cast<float>(i);
        target()->setLocalScale(base_ + Vec3::lerp(offsets_[i], offsets_[i + 1], f));
    }
    void finish() override { target()->setLocalScale(base_); }

private:
    Vec3 strength_;
    bool fadeOut_;
    std::vector<Vec3> offsets_;
    Vec3 base_;
};

Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    auto f = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z)};
}

class PathTween : public Tween {
public:
    PathTween(GameObject* obj, std::vector<Vec3> points, float duration, int resolution) : Tween(obj, duration) {
        // Set up at once: the path starts where the object stands now.
        pts_.push_back(obj->position());
        for (auto& p : points) pts_.push_back(p);
        samples_ = std::max(1, resolution) * 8;
        cum_.push_back(0);
        // Measures each segment as a table of running lengths, so apply can turn a distance back
        // into a curve position. point looks ahead to s + 2, so pts_ must be complete first. With
        // no points given there are no segments, and apply leaves the object alone.
        for (size_t s = 0; s + 1 < pts_.size(); ++s) {
            std::vector<float> seg{0};
            Vec3 prev = pts_[s];
            for (int k = 1; k <= samples_; ++k) {
                Vec3 q = point(s, static_cast<float>(k) / static_cast<float>(samples_));
                seg.push_back(seg.back() + Vec3::distance(prev, q));
                prev = q;
            }
            segLen_.push_back(seg);
            cum_.push_back(cum_.back() + seg.back());
        }
    }

protected:
    // reported_ only grows after this, so a looping path does not report a waypoint twice.
    void begin() override { reported_ = 0; }
    void afterStart() override { fireWaypoint(0); }
    void apply(float e) override {
        const size_t segs = segLen_.size();
        if (segs == 0) return;
        float total = cum_.back();
        // Progress is distance along the whole curve, not a share per segment: for lengths 3 and
        // 1, e = 0.875 gives d = 3.5, so waypoint 1 is passed and local is 0.5 in the second
        // segment.
        float d = e * total;
        // Waypoints passed so far (waypoint n is the end of segment n - 1).
        int reached = 0;
        for (size_t n = 1; n < cum_.size(); ++n)
            if (d + 1e-5f >= cum_[n] || e >= 1.0f) reached = static_cast<int>(n);
        size_t s = 0;
        while (s + 1 < segs && d > cum_[s + 1]) ++s;
        float local = std::clamp(d - cum_[s], 0.0f, segLen_[s].back());
        const auto& tbl = segLen_[s];
        // Finds the table step that holds local and interpolates inside it: k = 5 and f = 0.5 with
        // 16 samples give t = 0.28125. A zero span, as between repeated points, takes f = 0.
        size_t k = 1;
        while (k + 1 < tbl.size() && tbl[k] < local) ++k;
        float span = tbl[k] - tbl[k - 1];
        float f = span > 0 ? (local - tbl[k - 1]) / span : 0;
        float t = (static_cast<float>(k - 1) + f) / static_cast<float>(samples_);
        // The object moves first, so waypoint callbacks see its new position; a long frame that
        // passes several waypoints reports them in order.
        target()->setPosition(e >= 1.0f ? pts_.back() : point(s, t));
        while (reported_ < reached && !isKilled()) fireWaypoint(++reported_);
    }

private:
    Vec3 point(size_t s, float t) const {
        const size_t last = pts_.size() - 1;
        Vec3 p1 = pts_[s], p2 = pts_[s + 1];
        // An end segment lacks a neighbour, so one is mirrored: going from x = 0 to 4, the missing
        // p0 is -4. A path of one segment thus becomes a straight line.
        Vec3 p0 = s == 0 ? p1 * 2.0f - p2 : pts_[s - 1];
        Vec3 p3 = s + 1 == last ? p2 * 2.0f - p1 : pts_[s + 2];
        return catmullRom(p0, p1, p2, p3, t);
    }

    std::vector<Vec3> pts_;
    std::vector<std::vector<float>> segLen_;
    std::vector<float> cum_;
    int samples_ = 16;
    int reported_ = 0;
};

}  // namespace

Tween& TweenManager::add(std::unique_ptr<Tween> t) {
    t->createdFrame_ = frame_;
    // The tween itself stays put when the list grows, so the returned reference holds until update
    // or killAll removes the tween.
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

Tween& TweenManager::moveTo(GameObject* obj, Vec3 world, float duration) {
    // The lambdas hold the bare pointer, so an object's tweens must be killed before the object is
    // destroyed.
    return add(std::make_unique<Vec3Tween>(
        obj, duration, [obj] { return obj->position(); }, [obj](Vec3 v) { obj->setPosition(v); }, world, false));
}

Tween& TweenManager::localMoveTo(GameObject* obj, Vec3 local, float duration) {
    return add(std::make_unique<Vec3Tween>(
        obj, duration, [obj] { return obj->localPosition(); }, [obj](Vec3 v) { obj->setLocalPosition(v); }, local, false));
}

Tween& TweenManager::localMoveAxisTo(GameObject* obj, int axis, float value, float duration) {
    auto get = [obj, axis] { return axis == 0 ? obj->localPosition().x : axis == 1 ? obj->localPosition().y : obj->localPosition().z; };
    auto set = [obj, axis](float v) {
        if (axis == 0) obj->setLocalX(v);
        else if (axis == 1) obj->setLocalY(v);
        else obj->setLocalZ(v);
    };
    return add(std::make_unique<FloatTween>(obj, duration, get, set, value));
}

Tween& TweenManager::scaleTo(GameObject* obj, Vec3 scale, float duration) {
    return add(std::make_unique<Vec3Tween>(
        obj, duration, [obj] { return obj->localScale(); }, [obj](Vec3 v) { obj->setLocalScale(v); }, scale, false));
}

Tween& TweenManager::rotateTo(GameObject* obj, Vec3 euler, float duration) {
    return add(std::make_unique<Vec3Tween>(
        obj, duration, [obj] { return obj->localEuler(); }, [obj](Vec3 v) { obj->setLocalEuler(v); }, euler, true));
}

Tween& TweenManager::floatTo(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float end,
                             float duration) {
    return add(std::make_unique<FloatTween>(owner, duration, std::move(get), std::move(set), end));
}

Tween& TweenManager::shakeScale(GameObject* obj, float duration, Vec3 strength, int vibrato, float randomness,
                                bool fadeOut) {
    // Each shake takes the next seed: shakes differ from one another, yet a new manager repeats
    // the same sequence.
    return add(std::make_unique<ShakeTween>(obj, duration, strength, vibrato, randomness, fadeOut, shakeSeed_++));
}

Tween& TweenManager::path(GameObject* obj, std::vector<Vec3> points, float duration, int resolution) {
    return add(std::make_unique<PathTween>(obj, std::move(points), duration, resolution));
}

// Only sets flags, so callbacks may call it during update. The result counts the tweens stopped by
// this call; a null obj matches tweens without an owner.
int TweenManager::killTarget(const GameObject* obj) {
    int n = 0;
    for (auto& t : tweens_)
        if (t->isActive() && t->target() == obj) {
            t->kill();
            ++n;
        }
    return n;
}

void TweenManager::killAll() {
    for (auto& t : tweens_) t->kill();
    // During update the list must stay whole: clearing it would destroy the tween whose callback
    // is running. The sweep in update drops them instead.
    if (!updating_) tweens_.clear();
}

int TweenManager::countFor(const GameObject* obj) const {
    int n = 0;
    for (auto& t : tweens_)
        if (t->isActive() && t->target() == obj) ++n;
    return n;
}

std::vector<Tween*> TweenManager::tweensOf(const GameObject* obj) const {
    std::vector<Tween*> out;
    for (auto& t : tweens_)
        if (t->isActive() && t->target() == obj) out.push_back(t.get());
    return out;
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto& t : tweens_)
        if (t->isActive()) ++n;
    return n;
}

void TweenManager::update(double dt, uint64_t frame) {
    // Set before the loop so that tweens made in callbacks carry this frame's number and get a
    // zero step below.
    frame_ = frame;
    updating_ = true;
    // Tweens added by callbacks join this pass (with no time passed yet).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // Callbacks can grow the list and move its slots, hence the index loop and a pointer to
        // the tween itself.
        Tween* t = tweens_[i].get();
        if (!t->isActive()) continue;
        t->advance(t->createdFrame_ == frame ? 0.0 : dt);
    }
    updating_ = false;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->isActive(); }),
                  tweens_.end());
}

}  // namespace eng
