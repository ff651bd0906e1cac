#include "overlays/tutorial.h"

#include "engine/Scene.h"

namespace dulcora {

void tutorial::awake() {
    // One picture from the very first frame: the blinking's first step only
    // runs once the frame's ticks are done.
    if (hand_0) hand_0->setActive(true);
    if (hand_1) hand_1->setActive(false);
    scene().startRoutine(playTutorial(), gameObject());
}

eng::Routine blinkHands(eng::GameObject* const& hand_0, eng::GameObject* const& hand_1) {
    for (;;) {
        if (hand_0) hand_0->setActive(true);
        if (hand_1) hand_1->setActive(false);
        co_await eng::waitSeconds(0.3);
        if (hand_0) hand_0->setActive(false);
        if (hand_1) hand_1->setActive(true);
        co_await eng::waitSeconds(0.3);
    }
}

// One blink cycle after another for as long as the hint lives.
eng::Routine tutorial::playTutorial() { return blinkHands(hand_0, hand_1); }

void tutorial::step_1() {
    if (p_1) gameObject()->setPosition(p_1->position());
}

void tutorial::step_2() { gameObject()->destroy(); }

}  // namespace dulcora
