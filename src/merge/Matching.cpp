// Which slices may flow between a cake that has just arrived and its neighbours:
// the rules decide, the cakes show it.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "level/GameManager.h"

namespace dulcora {

rules::Plate plateOf(const Cake& c) {
    rules::Plate p;
    p.fullType = static_cast<int8_t>(c.isFullIndex);
    p.rotation = static_cast<int16_t>(c.shiftDegree);
    // The cast carries the bare number across, so the values of situation and rules::State must
    // stay in step.
    p.state = static_cast<rules::State>(c.situation);
    for (size_t k = 0; k < c.pieList.size() && k < p.degrees.size(); ++k)
        p.degrees[k] = static_cast<int16_t>(c.pieList[k]->pieTotalDegree);
    return p;
}

rules::Board GameManager::rulesBoard() const {
    rules::Board b;
    b.setOrders(orders_.list());
    // A negative count is tested before the cast, since -1 as a size_t would be huge and std::min
    // would then mark every order served.
    b.served = orders_.served() < 0 ? 0 : std::min(static_cast<size_t>(orders_.served()), b.orderCount);
    const std::vector<Cake*> all = cakes();
    for (size_t k = 0; k < all.size(); ++k) {
        const Cake* c = all[k];
        // Skips a cake off the board or no longer the one registered on its cell, so a plate is
        // filled only by the cell's current cake.
        if (!rules::Board::inside(c->xGrid, c->yGrid) || cakeAt(c->xGrid, c->yGrid) != c) continue;
        rules::Plate& p = b.at(c->xGrid, c->yGrid);
        p = plateOf(*c);
        // Set after plateOf, whose result replaces the whole plate. It is the index in cakes(),
        // with skipped cakes counted.
        p.token = static_cast<int8_t>(k);
    }
    return b;
}

std::vector<MergeEntry> GameManager::checkNeighbour(int posX, int posY, int xPlus, int yPlus) {
    return rules::neighbourEntries(rulesBoard(), posX, posY, xPlus, yPlus);
}

// Ends in one of three ways: a plate without slices is removed, a cake without a match goes idle,
// or the chosen transfer is queued. The first two start stopMerge and check the orders at once.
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
    const std::optional<MergeEntry> chosen = rules::chooseAfterMove(rulesBoard(), posX, posY);
    if (!chosen) {
        log().write("no suitable neighbour");
        c->makeIdle();
        scene().startRoutine(stopMerge(), gameObject());
        checkTask();
        return;
    }
    // Both cakes are marked as waiting before the entry joins the queue.
    if (Cake* giver = giverOf(*chosen)) giver->makeMergeWaiting();
    if (Cake* receiver = receiverOf(*chosen)) receiver->makeMergeWaiting();
    merges_.push(*chosen);
}

}  // namespace dulcora
