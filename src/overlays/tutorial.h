#pragma once
// The pointing hand of the first days: blinks over the cake to pick, jumps to
// the cell to send it to, and goes for good once a cake is sent.
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace dulcora {

// The hand's two pictures in turn, 0.3 s each, for as long as the routine lives
// (it ends with its owner). Shared by the tutorial and the player's hint. The
// pictures are read through the owner's fields at every turn, since a hand may
// get them only after its routine has begun.
eng::Routine blinkHands(eng::GameObject* const& hand_0, eng::GameObject* const& hand_1);

class tutorial : public eng::Component {
public:
    eng::GameObject* hand_0 = nullptr;
    eng::GameObject* hand_1 = nullptr;
    eng::GameObject* p_1 = nullptr;

    void awake() override;
    eng::Routine playTutorial();
    void step_1();
    void step_2();
    // Present: neither destroyed nor missing.
    static bool present(const tutorial* t) { return t && !t->gameObject()->destroyed(); }
};

}  // namespace dulcora
