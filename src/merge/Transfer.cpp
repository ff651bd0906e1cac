// One transfer: slices fly from the giving cake to the receiving one, both
// plates are re-laid without gaps, and an emptied giver leaves the board.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "level/GameManager.h"

namespace dulcora {

using eng::GameObject;

void GameManager::thisIsMerge(const MergeEntry& e) {
    const int i = e.i, j = e.j, xPlus = e.xPlus, yPlus = e.yPlus, posX = e.posX, posY = e.posY;
    const int posX_1 = posX + xPlus, posY_1 = posY + yPlus;
    Cake* a = giverOf(e);
    Cake* b = receiverOf(e);
    if (mergeControl && a && b && a->isStillWaiting() && b->isStillWaiting() && i >= 0 && i < 6 && j >= 0 && j < 6) {
        // The amount is taken from the cakes as they are now: either of them may
        // have merged with a third cake since the entry was queued.
        const float held = a->pieList[static_cast<size_t>(i)]->pieTotalDegree;
        const float room = 360 - b->totalPieAngle();
        float totalAngle = 0;
        if (held > 0 && b->pieList[static_cast<size_t>(j)]->pieTotalDegree > 0 && room > 0) totalAngle = std::min(held, room);
        if (totalAngle >= 60) {
            const float startAngle_1 = b->pieList[static_cast<size_t>(j)]->pieTotalDegree;
            MergeEntry started = e;
            started.amount = totalAngle;
            lastMoveMergeList.push_back(startRecord(started, *b));
            a->makeMerging();
            b->makeMerging();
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
        slice->localEuler = {0, 0, d - (r + 30 + 60.0f * static_cast<float>(s))};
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
    if (std::none_of(a->pieList.begin(), a->pieList.end(), [](const Pie* p) { return p->pieTotalDegree > 0; })) {
        a->makeEmpty();
        if (cakeObject(posX, posY) == a->gameObject()) setCakeObject(posX, posY, nullptr);
    }
    scene().startRoutine(stopMerge(), gameObject());
    checkTask();
}

}  // namespace dulcora
