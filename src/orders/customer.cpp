#include "orders/customer.h"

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
    control = (character >= 0 && character < static_cast<int>(characterList.size()))
                  ? characterList[static_cast<size_t>(character)]->getComponent<eng::Animator>()
                  : nullptr;
}

void customer::walk() {
    send("walk");
    cSituation = walking;
    hideSpeech();
}

void customer::makeIdle() {
    send("idle");
    cSituation = idle;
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
}

void customer::makeSuccess(bool anotherReady) {
    auto& tw = scene().tweens();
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
        .onComplete([this] { customerDead(); });
    tw.rotateTo(gameObject(), {0, 0, -90}, 0.3f).setDelay(0.1f);
    cSituation = success;
    hideSpeech();
}

void customer::customerDead() {
    cSituation = dead;
    gameObject()->setActive(false);
}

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
