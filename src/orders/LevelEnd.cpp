// Winning and restarting a level.
#include "engine/Game.h"
#include "engine/Log.h"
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
    // A level played on its own (none chosen from the table) keeps no progress:
    // its win is not counted, so it starts again on its own day.
    if (save().targetLevel != -1) save().updateScore(1);
    levelWon.emit();
    scene().startRoutine(back2Menu(2.0f), gameObject());
}

eng::Routine GameManager::back2Menu(float waitTime) {
    co_await eng::waitSeconds(waitTime);
    if (customerContainer)
        for (eng::GameObject* c : customerContainer->children()) scene().tweens().killTarget(c);
    // A level played on its own (no level chosen from the table) starts again:
    // its win lives in memory only and must not lead on into the campaign.
    if (save().targetLevel == -1) {
        log().write("level won; a level of its own starts again");
        scene().game().loadScreen("game");
    } else {
        scene().game().loadScreen("_menu");
    }
}

void GameManager::refreshLevel() {
    services().levelFailed(save().dayNumber());
    scene().game().loadScreen("game");
}

}  // namespace dulcora
