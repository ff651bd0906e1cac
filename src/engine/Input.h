#pragma once
// What the player did in this frame. The host queues events at any time; the
// frame samples them once, first thing, so a whole frame sees one state.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

struct InputState {
    Vec2 pointer;          // screen pixels, origin top left, y down
    bool buttonDown = false;   // went down this frame
    bool buttonUp = false;     // went up this frame
    bool buttonHeld = false;
    std::vector<std::string> keysDown;  // keys that went down this frame ("R", "S", ...)

    bool keyDown(const std::string& key) const;
};

class Input {
public:
    // Host side: queue what happened since the last frame.
    void movePointer(Vec2 p);
    void press(Vec2 p);
    void release(Vec2 p);
    void pressKey(const std::string& key);
    // A press now and its release in the frame after the one that sees the press.
    void tap(Vec2 p);
    // A release waits to be sampled.
    bool releaseQueued() const { return pendingUp_ || releaseNext_; }

    // Frame side.
    void sample();
    const InputState& state() const { return state_; }

private:
    InputState state_;
    Vec2 pendingPointer_;
    bool pendingDown_ = false;
    bool pendingUp_ = false;
    bool held_ = false;
    bool releaseNext_ = false;  // a tap's release, queued once its press is sampled
    std::vector<std::string> pendingKeys_;
};

}  // namespace eng
