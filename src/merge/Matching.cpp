// Which slices may flow between a cake that has just arrived and its neighbours.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "level/GameManager.h"

namespace dulcora {

bool holdsWholeCake(const Cake& c) {
    return std::any_of(c.pieList.begin(), c.pieList.end(), [](const Pie* p) { return p->pieTotalDegree >= 360; });
}

std::vector<MergeEntry> GameManager::checkNeighbour(int posX, int posY, int xPlus, int yPlus) {
    std::vector<MergeEntry> out;
    if ((posY == GraphHeight - 1 && yPlus == 1) || (posY == 0 && yPlus == -1) || (posX == GraphWidth - 1 && xPlus == 1) ||
        posY > GraphHeight - 1 || (posX == 0 && xPlus == -1) || posY < 0 || posX > GraphWidth - 1 || posX < 0)
        return out;
    Cake* b = cakeAt(posX + xPlus, posY + yPlus);
    Cake* a = cakeAt(posX, posY);
    if (!b || !a) return out;
    if (!a->isMergeAvailable() || !b->isMergeAvailable()) return out;
    // A whole cake that no order check has marked yet is just as full.
    if (holdsWholeCake(*a) || holdsWholeCake(*b)) return out;
    const float bTotal = b->totalPieAngle();
    for (size_t i = 0; i < a->pieList.size(); ++i)
        for (size_t j = 0; j < b->pieList.size(); ++j) {
            const Pie* pa = a->pieList[i];
            const Pie* pb = b->pieList[j];
            if (pa->pieType == pb->pieType && pa->pieTotalDegree > 0 && pb->pieTotalDegree > 0 && bTotal < 360)
                out.push_back({static_cast<int>(i), static_cast<int>(j), std::min(pa->pieTotalDegree, 360 - bTotal), xPlus,
                               yPlus, posX, posY});
        }
    return out;
}

void GameManager::checkMerge(int posX, int posY) {
    if (!mergeControl) return;
    Cake* c = cakeAt(posX, posY);
    if (!c) return;
    if (std::none_of(c->pieList.begin(), c->pieList.end(), [](const Pie* p) { return p->pieTotalDegree > 0; })) {
        c->makeEmpty();
        board_.removeCake(c->gameObject());
        scene().startRoutine(stopMerge(), gameObject());
        checkTask();
        return;
    }
    const int x = posX, y = posY;
    std::vector<std::vector<MergeEntry>> lists = {
        checkNeighbour(x, y, 0, 1),     checkNeighbour(x, y, 1, 0),     checkNeighbour(x, y, 0, -1),
        checkNeighbour(x, y, -1, 0),    checkNeighbour(x, y + 1, 0, -1), checkNeighbour(x + 1, y, -1, 0),
        checkNeighbour(x, y - 1, 0, 1), checkNeighbour(x - 1, y, 1, 0)};
    lists.erase(std::remove_if(lists.begin(), lists.end(), [](const auto& l) { return l.empty(); }), lists.end());
    if (lists.empty()) {
        log().write("no suitable neighbour");
        c->makeIdle();
        scene().startRoutine(stopMerge(), gameObject());
        checkTask();
        return;
    }
    const MergeEntry* chosen = &lists.front().front();
    for (const auto& l : lists)
        for (const auto& e : l) {
            Cake* receiver = receiverOf(e);
            if (receiver && receiver->isAlone()) chosen = &e;
        }
    const MergeEntry e = *chosen;
    if (Cake* giver = giverOf(e)) giver->makeMergeWaiting();
    if (Cake* receiver = receiverOf(e)) receiver->makeMergeWaiting();
    mergeQueu.push_back(e);
}

}  // namespace dulcora
