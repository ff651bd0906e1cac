// One transfer: slices fly from the giving cake to the receiving one, both
// plates are re-laid without gaps, and an emptied giver leaves the board.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "level/GameManager.h"

namespace dulcora {

using eng::GameObject;

bool GameManager::inTransfer(const Cake* c) const {
    return std::find(inTransfer_.begin(), inTransfer_.end(), c) != inTransfer_.end();
}

void GameManager::thisIsMerge(const MergeEntry& e) {
    const int i = e.i, j = e.j, xPlus = e.xPlus, yPlus = e.yPlus, posX = e.posX, posY = e.posY;
    const int posX_1 = posX + xPlus, posY_1 = posY + yPlus;
    Cake* a = giverOf(e);
    Cake* b = receiverOf(e);
    // The entry is checked again now: since it was queued, either cake may have
    // merged with a third one, become full, or been picked up and moved. A cake
    // whose transfer is still clearing its slices away takes no part yet.
    if (mergeControl && a && b && !inTransfer(a) && !inTransfer(b)) {
        const rules::Transfer t = rules::planTransfer(rulesBoard(), e);
        if (t.runs()) {
            const float totalAngle = static_cast<float>(t.amount);
            const float startAngle_1 = static_cast<float>(t.start);
            a->makeMerging();
            b->makeMerging();
            inTransfer_.push_back(a);
            inTransfer_.push_back(b);
            a->showMergeDir(xPlus, yPlus);
            platform().playSound("transfer");
            scene().startRoutine(playPie(posX, posY, i, posX_1, posY_1, startAngle_1, j, totalAngle), gameObject());
            return;
        }
    }
    queuCancelled(posX, xPlus, posY, yPlus);
}

eng::Routine GameManager::playPie(int posX, int posY, int i, int posX_1, int posY_1, float startAngle_1, int j,
                                  float totalAngle) {
    Cake* a = cakeAt(posX, posY);
    Cake* b = cakeAt(posX_1, posY_1);
    const int m = static_cast<int>(totalAngle) / 60;
    GameObject* container = scene().createObject("flyingSlices");
    Pie* from = a->pieList[static_cast<size_t>(i)];
    Pie* to = b->pieList[static_cast<size_t>(j)];
    for (int s = 0; s < m; ++s) {
        const float d = from->pieTotalDegree;
        const float r = from->rotation();
        const size_t type = static_cast<size_t>(from->pieType);
        GameObject* slice = type < particleList.size() && particleList[type] ? particleList[type](scene())
                                                                              : scene().createObject("slice");
        slice->setPosition(a->gameObject()->position());
        slice->setLocalEuler({0, 0, d - (r + 30 + 60.0f * static_cast<float>(s))});
        const float u = to->rotation();
        const float delay = 0.2f + 0.2f * static_cast<float>(s);
        scene().tweens().moveTo(slice, b->gameObject()->position(), 0.4f).setDelay(delay);
        scene().tweens().rotateTo(slice, {0, 0, startAngle_1 - (u - 30 - 60.0f * static_cast<float>(s))}, 0.4f)
            .setDelay(delay);
        slice->setParent(container, true);
    }
    b->checkShiftBeforeMerge(j, totalAngle);
    co_await eng::endOfFrame();

    from->pieTotalDegree -= 60.0f * static_cast<float>(m);
    a->updateCake();
    a->checkShiftWhileMerge(i, totalAngle);
    scene().startRoutine(
        allPiesPlayed(0.3f + 0.3f * static_cast<float>(m), posX, posY, posX_1, posY_1, j, totalAngle, container),
        gameObject());
}

eng::Routine GameManager::allPiesPlayed(float t, int posX, int posY, int posX_1, int posY_1, int j, float totalAngle,
                                        GameObject* container) {
    // Both cakes stay merging, on their cells, until this ends.
    Cake* a = cakeAt(posX, posY);
    Cake* b = cakeAt(posX_1, posY_1);
    co_await eng::waitSeconds(t);
    a->hideMergeDir();
    a->makeIdle();
    b->makeIdle();
    b->pieList[static_cast<size_t>(j)]->pieTotalDegree += totalAngle;
    b->updateCake();
    co_await eng::endOfFrame();

    for (GameObject* slice : std::vector<GameObject*>(container->children())) {
        scene().tweens().killTarget(slice);
        slice->destroy();
    }
    container->destroy();
    a->makeIdle();
    for (const Cake* c : {static_cast<const Cake*>(a), static_cast<const Cake*>(b)})
        if (auto at = std::find(inTransfer_.begin(), inTransfer_.end(), c); at != inTransfer_.end()) inTransfer_.erase(at);
    if (std::none_of(a->pieList.begin(), a->pieList.end(), [](const Pie* p) { return p->pieTotalDegree > 0; })) {
        // Off the board wherever the arrays have it, even if it was moved meanwhile.
        a->makeEmpty();
        board_.removeCake(a->gameObject());
    }
    scene().startRoutine(stopMerge(), gameObject());
    checkTask();
}

}  // namespace dulcora
