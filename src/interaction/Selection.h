#pragma once
// What the player's pointer holds on the board: the cake picked by a tap
// (selection_0), the cake held by a drag, and a press on a cake that may yet
// turn into a drag. Plain state: the level screen's input reads and sets it.
#include "engine/Math.h"

namespace dulcora {

class Selection {
public:
    // The picked cake's cell; (-1, -1) when none is picked.
    eng::Vec2 picked() const { return picked_; }
    bool none() const { return picked_.x == -1 && picked_.y == -1; }
    bool isPicked(int x, int y) const { return picked_.x == static_cast<float>(x) && picked_.y == static_cast<float>(y); }
    int pickedX() const { return static_cast<int>(picked_.x); }
    int pickedY() const { return static_cast<int>(picked_.y); }
    void pick(int x, int y) { picked_ = {static_cast<float>(x), static_cast<float>(y)}; }
    void clear() { picked_ = {-1, -1}; }

    // The dragged cake's cell (-1 when none), and its depth from the camera,
    // at which it follows the pointer.
    bool dragging() const { return dragX_ >= 0 && dragY_ >= 0; }
    int dragX() const { return dragX_; }
    int dragY() const { return dragY_; }
    float dragDepth() const { return dragDepth_; }
    void startDrag(int x, int y, float depth) {
        dragDepth_ = depth;
        dragX_ = x;
        dragY_ = y;
    }
    void endDrag() { dragX_ = dragY_ = -1; }

    // A press held on a cake (tap and drag at once): it becomes a drag once it moves far enough.
    bool pressed() const { return pressX_ >= 0; }
    int pressX() const { return pressX_; }
    int pressY() const { return pressY_; }
    eng::Vec2 pressAt() const { return pressAt_; }
    void press(int x, int y, eng::Vec2 at) {
        pressX_ = x;
        pressY_ = y;
        pressAt_ = at;
    }
    void endPress() { pressX_ = pressY_ = -1; }

private:
    eng::Vec2 picked_{-1, -1};
    int dragX_ = -1, dragY_ = -1;
    float dragDepth_ = 0;
    int pressX_ = -1, pressY_ = -1;
    eng::Vec2 pressAt_;
};

}  // namespace dulcora
