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

    // Frame side.
    void sample();
    const InputState& state() const { return state_; }

private:
    InputState state_;
    Vec2 pendingPointer_;
    bool pendingDown_ = false;
    bool pendingUp_ = false;
    bool held_ = false;
    std::vector<std::string> pendingKeys_;
};

}  // namespace eng
