/*
 * Gathers host events as pending values, which sample() copies into the state a frame reads. Down,
 * up and key events last for one sample, while the pointer and the held flag carry over.
 */
#include "engine/Input.h"

#include <algorithm>

namespace eng {

bool InputState::keyDown(const std::string& key) const {
    return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
}

void Input::movePointer(Vec2 p) { pendingPointer_ = p; }

void Input::press(Vec2 p) {
    pendingPointer_ = p;
    pendingDown_ = true;
    held_ = true;
}

void Input::release(Vec2 p) {
    pendingPointer_ = p;
    pendingUp_ = true;
    held_ = false;
}

void Input::pressKey(const std::string& key) { pendingKeys_.push_back(key); }

void Input::tap(Vec2 p) {
    press(p);
    releaseNext_ = true;
}

void Input::sample() {
    state_.pointer = pendingPointer_;
    state_.buttonDown = pendingDown_;
    state_.buttonUp = pendingUp_;
    state_.buttonHeld = held_;
    state_.keysDown = std::move(pendingKeys_);
    pendingKeys_.clear();
    pendingDown_ = pendingUp_ = false;
    // Runs after the press was copied out, so one frame sees a tap go down and the next sees it go
    // up.
    if (releaseNext_) {
        releaseNext_ = false;
        pendingUp_ = true;
        held_ = false;
    }
}

}  // namespace eng
