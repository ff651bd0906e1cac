// Winning and restarting a level.
#include "engine/Game.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "level/GameManager.h"
#include "orders/customer.h"
#include "session/Session.h"

namespace dulcora {

void GameManager::levelCompleted() {
    const int d = save().dayNumber();
    services().levelCompleted(d);
    if (refreshButton) refreshButton->gameObject()->setActive(false);
    levelFinished = true;
    platform().playSound("win");
    save().updateScore(1);
    levelWon.emit();
    scene().startRoutine(back2Menu(2.0f), gameObject());
}

eng::Routine GameManager::back2Menu(float waitTime) {
    co_await eng::waitSeconds(waitTime);
    if (customerContainer)
        for (eng::GameObject* c : customerContainer->children()) scene().tweens().killTarget(c);
    scene().game().loadScreen("_menu");
}

void GameManager::refreshLevel() {
    services().levelFailed(save().dayNumber());
    scene().game().loadScreen("game");
}

}  // namespace dulcora
