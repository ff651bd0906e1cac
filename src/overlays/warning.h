#pragma once
// The sign that pops up over a cell no free path reaches.
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace eng {
class Tween;
}

namespace dulcora {

class warning : public eng::Component {
public:
    void playWarning(eng::Vec3 pos);
    void hideMe();

private:
    // The size the sign was authored at, taken before its first wobble.
    eng::Vec3 rest_{1, 1, 1};
    bool restKnown_ = false;
    // The wobble under way, until it completes; and the game time it ends. Only
    // this component stops the sign's tweens (a screen load ends both together).
    eng::Tween* shake_ = nullptr;
    double shakeEnds_ = 0;
};

}  // namespace dulcora
