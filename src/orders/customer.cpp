/*
 * Plays a customer's part through a state, animator triggers and tweens. The orders code sets the
 * figure and pie first, calls walk() for each step up the queue, and on arrival calls makeIdle()
 * in the queue or showSpeech() at the counter; makeSuccess() then sends it out until
 * customerDead() switches it off. stage() runs after changes of state and on tween updates,
 * placing the drawn body from the customer's position and state.
 */
#include "orders/customer.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Scene.h"

namespace dulcora {

void customer::send(const char* trigger) {
    if (control) control->setTrigger(trigger);
}

void customer::setCharacter(int character, int pieIndex) {
    characterIndex = character;
    orderIndex = pieIndex;
    for (auto* p : pieList)
        if (p) p->setActive(false);
    if (character >= 0 && character < static_cast<int>(characterList.size()))
        characterList[static_cast<size_t>(character)]->setActive(true);
    if (pieIndex >= 0 && pieIndex < static_cast<int>(pieList.size()))
        pieList[static_cast<size_t>(pieIndex)]->setActive(true);
    hideSpeech();
    // Without a figure there is no animator, and send() then drops its triggers.
    control = (character >= 0 && character < static_cast<int>(characterList.size()))
                  ? characterList[static_cast<size_t>(character)]->getComponent<eng::Animator>()
                  : nullptr;
    stage();
}

// With doorX 8, a queue place of 2 gives 4 and a place of 4 or more gives 8, the door; at the
// counter, 3 walked out gives 3, again capped at 8.
float customer::stageX(float queue, float out) const {
    // One place up the column is the way from the door to the counter.
    constexpr float kPlace = 4.0f;
    const float in = doorX * std::clamp(queue / kPlace, 0.0f, 1.0f);
    return std::min(in + std::max(out, 0.0f), doorX);
}

void customer::stage() {
    if (!body || doorX == 0) return;
    eng::GameObject* o = gameObject();
    const float x = stageX(o->localPosition().y, -o->localPosition().x);
    // Behind the door the customer cannot be seen: nothing to draw.
    body->setActive(x < doorX - 1e-3f);
    // The body undoes the customer's own turn and offset, then faces where it
    // walks: in from the door towards the counter, out towards the door.
    float facing = 0;
    if (cSituation == walking) facing = -90;
    else if (cSituation == success && o->localPosition().x < 0) facing = 90;
    const float turn = o->localEuler().z * eng::kPi / 180.0f;
    // Turns the offset to the wanted spot back by the customer's own turn: at (-3, 0), turned -90,
    // with x 3, the offset (6, 0) becomes (0, 6), which the customer's turn brings back to (6, 0).
    const float dx = x - o->localPosition().x, dy = -o->localPosition().y;
    const float c = std::cos(turn), s = std::sin(turn);
    body->setLocalPosition({c * dx + s * dy, -s * dx + c * dy, 0});
    body->setLocalEuler({0, 0, facing - o->localEuler().z});
}

void customer::walk() {
    send("walk");
    cSituation = walking;
    hideSpeech();
    stage();
}

void customer::makeIdle() {
    send("idle");
    cSituation = idle;
    stage();
}

void customer::showSpeech() {
    for (auto* o : {taskContainer, speech, cakeShadow})
        if (o) o->setActive(true);
    makeHello();
}

void customer::hideSpeech() {
    for (auto* o : {taskContainer, speech, cakeShadow})
        if (o) o->setActive(false);
}

void customer::makeHello() {
    int r = random().range(0, 10);
    if (r <= 3) send("hello_0");
    else if (r <= 5) send("hello_1");
    else if (r == 6) send("hello_2");
    else send("hello_3");
    cSituation = hello;
    stage();
}

void customer::makeSuccess(bool anotherReady) {
    auto& tw = scene().tweens();
    // The order can be served while the customer is still walking up; left running, that walk
    // would still report its arrival.
    tw.killTarget(gameObject());
    int r = random().range(0, 10);
    const char* trigger;
    float duration, delay;
    if (anotherReady) {
        trigger = "walk"; duration = 2.5f; delay = 0.1f;
    } else if (r <= 2) {
        trigger = "success_0"; duration = 2.0f; delay = 0.5f;
    } else if (r <= 5) {
        trigger = "success_1"; duration = 2.0f; delay = 1.0f;
    } else {
        trigger = "success_2"; duration = 2.5f; delay = 0.9f;
    }
    send(trigger);
    tw.localMoveAxisTo(gameObject(), 0, -12.0f, duration)
        .setEase(eng::Ease::InSine)
        .setDelay(delay)
        .onUpdate([this] { stage(); })
        .onComplete([this] { customerDead(); });
    tw.rotateTo(gameObject(), {0, 0, -90}, 0.3f).setDelay(0.1f).onUpdate([this] { stage(); });
    cSituation = success;
    hideSpeech();
    stage();
}

// The object is switched off, not destroyed, so the customers behind keep their child index in the
// container.
void customer::customerDead() {
    cSituation = dead;
    gameObject()->setActive(false);
}

// The tween callbacks hold a bare pointer to this customer, so they must not outlive it.
void customer::kill() { scene().tweens().killTarget(gameObject()); }

const char* customer::situationName(customerSituation s) {
    switch (s) {
        case idle: return "idle";
        case walking: return "walking";
        case hello: return "hello";
        case success: return "success";
        case dead: return "dead";
    }
    return "?";
}

}  // namespace dulcora
