// A full cake lands at the counter: the customer is served, pays, and the next
// order follows (or the level is won).
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "level/GameManager.h"
#include "orders/customer.h"

namespace dulcora {

void GameManager::cakeDelivered(int xx, int yy, bool anotherReady) {
    if (eng::GameObject* obj = cakeObject(xx, yy)) obj->setActive(false);
    setCakeObject(xx, yy, nullptr);
    // Fetched before serve(): here served() is still the index of the customer who ordered this
    // cake, and afterwards it names the next one.
    if (dulcora::customer* c = customerAt(orders_.served())) c->makeSuccess(anotherReady);
    orders_.serve();
    orderServed.emit(xx, yy);
    platform().playSound("payment");
    scene().startRoutine(moneyDelivered(anotherReady), gameObject());
    if (particleBurst) {
        particleBurst->gameObject()->setActive(true);
        particleBurst->play();
    }
}

eng::Routine GameManager::moneyDelivered(bool anotherReady) {
    co_await eng::waitSeconds(0);
    // serve() has already counted this order, so with three orders the third delivery makes
    // served() 3 and the level ends without calling setTask().
    if (orders_.allServed()) {
        levelCompleted();
        co_await eng::waitSeconds(1);
        if (particleBurst) particleBurst->gameObject()->setActive(false);
        co_return;
    }
    // Runs as its own routine, so the burst's second does not hold up the next customer.
    scene().startRoutine(closeParticle(), gameObject());
    if (anotherReady) {
        setTask();
        co_return;
    }
    co_await eng::waitSeconds(1);
    setTask();
}

eng::Routine GameManager::closeParticle() {
    co_await eng::waitSeconds(1);
    if (particleBurst) particleBurst->gameObject()->setActive(false);
}

}  // namespace dulcora
