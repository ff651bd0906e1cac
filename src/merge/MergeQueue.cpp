// The merge queue: one transfer at a time, a one-frame release between them,
// and the automatic check that chains transfers until the board is at rest.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "level/GameManager.h"

namespace dulcora {

void GameManager::checkQueu() {
    if (merges_.canStart()) {
        arrangeQueu();
        const MergeEntry head = merges_.start();
        thisIsMerge(head);
        merges_.dropHead();
        return;
    }
    if (merges_.autoCheckDue() && merges_.empty() && allSuitable()) {
        merges_.setAutoCheckDue(false);
        autoCheck();
    }
}

eng::Routine GameManager::stopMerge() {
    co_await eng::waitSeconds(0);
    merges_.setBusy(false);
}

void GameManager::queuCancelled(int posX, int xPlus, int posY, int yPlus) {
    log().write("cancelled");
    scene().startRoutine(stopMerge(), gameObject());
    // Only a cake that was waiting for this entry is freed: one that travels,
    // merges in another transfer or was handed to a customer carries on.
    for (Cake* c : {cakeAt(posX, posY), cakeAt(posX + xPlus, posY + yPlus)})
        if (c && c->situation == Cake::waitingMerge) c->makeIdle();
}

bool GameManager::allSuitable() const {
    for (int y = 0; y < GraphHeight; ++y)
        for (int x = 0; x < GraphWidth; ++x) {
            Cake* c = cakeAt(x, y);
            if (c && c->situation != Cake::delivered && c->isFullIndex == -1 && !c->isMergeAvailable()) return false;
        }
    return true;
}

void GameManager::autoCheck() {
    const rules::Board board = rulesBoard();
    int refused = 0;
    const std::vector<MergeEntry> candidates = rules::autoCheckCandidates(board, merges_.proposals(), &refused);
    for (int n = 0; n < refused; ++n) log().write("no allow to loop");
    for (const auto& c : candidates) log().write("___" + mergeEntryText(c));
    if (candidates.empty()) return;
    for (size_t n = 0; n < candidates.size(); ++n)
        log().write(board.at(candidates[n].receiverX(), candidates[n].receiverY()).alone()
                        ? "aloneeeeee.." + std::to_string(n)
                        : std::string("whyyy"));
    const MergeEntry& m = candidates[rules::chooseCandidate(board, candidates)];
    if (Cake* g = giverOf(m)) g->makeMergeWaiting();
    if (Cake* r = receiverOf(m)) r->makeMergeWaiting();
    merges_.push(m);
    merges_.setAutoCheckDue(true);
}

}  // namespace dulcora
