/*
 * Drives routines by keeping one entry for each wait. Starting or resuming a routine runs it until
 * it either finishes, and its frame is destroyed, or awaits again, which parks its handle here
 * under the owner then running. The two frame phases resume the waits that are due, and stopping
 * destroys parked frames directly. A finished or stopped entry is only marked done at first, and a
 * later pass removes it.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <limits>

namespace eng {

void WaitAwaiter::await_suspend(Routine::Handle h) { h.promise().scheduler->park(h, kind, seconds); }

RoutineScheduler::~RoutineScheduler() { stopAll(); }

void RoutineScheduler::start(Routine routine, const GameObject* owner) {
    // Takes the handle over, so the Routine's destructor no longer destroys the frame.
    Routine::Handle h = routine.release();
    if (!h) return;
    // Set before the first resume, because the first wait finds its scheduler through the promise.
    h.promise().scheduler = this;
    run(h, owner);
}

void RoutineScheduler::run(Routine::Handle h, const GameObject* owner) {
    // Routines can start others from inside a step, so the outer owner is put back afterwards for
    // its own next wait.
    const GameObject* saved = running_;
    running_ = owner;
    ++steps_;
    h.resume();
    running_ = saved;
    if (h.done()) h.destroy();
}

void RoutineScheduler::park(Routine::Handle h, WaitKind kind, double seconds) {
    Wait w{h, running_, kind, 0, frame_};
    if (kind == WaitKind::Seconds) w.until = now_ + seconds;
    waits_.push_back(w);
}

double RoutineScheduler::nextWake() const {
    double at = std::numeric_limits<double>::infinity();
    for (const Wait& w : waits_)
        if (!w.done) at = std::min(at, w.kind == WaitKind::Seconds ? w.until - 1e-5 : now_);
    return at;
}

void RoutineScheduler::stopOwnedBy(const GameObject* owner) {
    // Null marks routines without an owner; they are not a group to stop.
    if (!owner) return;
    for (auto& w : waits_)
        if (!w.done && w.owner == owner) {
            w.done = true;
            w.handle.destroy();
        }
}

void RoutineScheduler::stopAll() {
    for (auto& w : waits_)
        if (!w.done) {
            w.done = true;
            w.handle.destroy();
        }
    waits_.clear();
}

void RoutineScheduler::resumeTimed(double now, uint64_t frame) {
    now_ = now;
    frame_ = frame;
    // Only waits asked for before this phase are looked at: a routine that
    // waits again while resuming waits for a later frame.
    const size_t count = waits_.size();
    for (size_t i = 0; i < count; ++i) {
        Wait& w = waits_[i];
        if (w.done || w.kind == WaitKind::EndOfFrame || w.askedFrame >= frame) continue;
        // Waits are given as floats: allow for their rounding, far below a frame.
        if (w.kind == WaitKind::Seconds && now + 1e-5 < w.until) continue;
        // Marked before running, so a stop during the step does not destroy the frame being run.
        w.done = true;
        // Copied out because the step may park a new wait, and growing the vector would invalidate
        // w.
        Routine::Handle h = w.handle;
        const GameObject* owner = w.owner;
        run(h, owner);
    }
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [](const Wait& w) { return w.done; }), waits_.end());
}

void RoutineScheduler::resumeEndOfFrame(uint64_t frame) {
    frame_ = frame;
    // A routine that asks for the end of the frame again during this pass waits for the next call.
    const size_t count = waits_.size();
    for (size_t i = 0; i < count; ++i) {
        Wait& w = waits_[i];
        if (w.done || w.kind != WaitKind::EndOfFrame) continue;
        w.done = true;
        Routine::Handle h = w.handle;
        const GameObject* owner = w.owner;
        run(h, owner);
    }
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [](const Wait& w) { return w.done; }), waits_.end());
}

}  // namespace eng
