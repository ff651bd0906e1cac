#pragma once
// Timed sequences. A routine is a coroutine that runs on the frame thread and,
// between its steps, waits some seconds of game time, for the next frame, or for
// the end of the current frame. Starting one runs it at once up to its first
// wait. Routines belong to the scene that started them and end with it (or with
// their owner object) without running to completion.
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Coroutine.h"

namespace eng {

class RoutineScheduler;
class GameObject;

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = o.h_; o.h_ = nullptr; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { Handle h = h_; h_ = nullptr; return h; }

private:
    void reset() { if (h_) { h_.destroy(); h_ = nullptr; } }
    Handle h_ = nullptr;
};

enum class WaitKind { Seconds, NextFrame, EndOfFrame };

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// co_await waitSeconds(s): resumes in the first frame, after the frame ticks,
// whose game time is at least s past now; never in the frame it was asked in,
// so a wait of 0 resumes in the next frame.
inline WaitAwaiter waitSeconds(double s) { return {WaitKind::Seconds, s}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes later in this same frame, after drawing.
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0}; }

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait. `owner` (may be null) ends
    // it early when destroyed.
    void start(Routine routine, const GameObject* owner = nullptr);
    // Ends every routine of the owner without finishing it.
    void stopOwnedBy(const GameObject* owner);
    void stopAll();

    // Frame phases.
    void resumeTimed(double now, uint64_t frame);
    void resumeEndOfFrame(uint64_t frame);

    size_t pendingCount() const {
        size_t n = 0;
        for (const auto& w : waits_) n += w.done ? 0 : 1;
        return n;
    }
    // The game time at which the earliest wait resumes (a wait for a frame:
    // now); +infinity when nothing waits.
    double nextWake() const;
    // How many times a routine has run a step (started or resumed).
    uint64_t steps() const { return steps_; }
    double now() const { return now_; }
    uint64_t frame() const { return frame_; }
    void setClock(double now, uint64_t frame) { now_ = now; frame_ = frame; }

private:
    friend struct WaitAwaiter;
    struct Wait {
        Routine::Handle handle;
        const GameObject* owner;
        WaitKind kind;
        double until;
        uint64_t askedFrame;
        bool done = false;
    };
    void run(Routine::Handle h, const GameObject* owner);
    void park(Routine::Handle h, WaitKind kind, double seconds);

    std::vector<Wait> waits_;
    const GameObject* running_ = nullptr;
    double now_ = 0;
    uint64_t frame_ = 0;
    uint64_t steps_ = 0;
};

}  // namespace eng
