#pragma once
// The pointing hand of the first days: blinks over the cake to pick, jumps to
// the cell to send it to, and goes for good once a cake is sent.
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace dulcora {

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
