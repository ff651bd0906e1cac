// Tools for level authors: a random deal of slices, the code of the board, and
// screenshots.
#include <algorithm>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "level/GameManager.h"
#include "level/LevelCode.h"

namespace dulcora {

void GameManager::fillRandom() {
    const std::vector<Cake*> all = cakes();
    for (Cake* c : all) {
        c->shiftDegree = static_cast<float>(random().range(0, 6) * 60);
        for (Pie* p : c->pieList) p->pieTotalDegree = 0;
    }
    if (all.empty() || availableCakes4Editor.empty()) {
        if (totalCake4Editor > 0) log().write("random fill: no cakes or no pie types to deal");
        return;
    }
    const int n = static_cast<int>(all.size());
    for (int deal = 0; deal < totalCake4Editor; ++deal) {
        const int t = availableCakes4Editor[static_cast<size_t>(
            random().range(0, static_cast<int>(availableCakes4Editor.size())))];
        if (t < 0 || t >= pies::kCount) {
            log().write("random fill: pie type " + std::to_string(t) + " does not exist; deal skipped");
            continue;
        }
        for (int slice = 0; slice < 6; ++slice) {
            // Every cake full of this type would make the draw below endless.
            if (std::none_of(all.begin(), all.end(), [t](Cake* c) { return c->pieList[static_cast<size_t>(t)]->pieTotalDegree < 360; })) {
                log().write("random fill: every cake already holds 360 degrees of pie type " + std::to_string(t) +
                                "; dealing stopped");
                deal = totalCake4Editor;
                break;
            }
            Cake* c;
            do {
                c = all[static_cast<size_t>(random().range(0, n))];
            } while (c->pieList[static_cast<size_t>(t)]->pieTotalDegree >= 360);
            c->pieList[static_cast<size_t>(t)]->pieTotalDegree += 60;
        }
    }
    for (Cake* c : all) c->setupCake();
}

std::string GameManager::levelCode() const {
    std::string code = "0";
    if (!cakeContainer) return code;
    std::vector<std::pair<int, int>> offBoardCells;  // cells written for cakes the board no longer holds
    for (eng::GameObject* child : cakeContainer->children()) {
        if (!child->activeSelf()) continue;
        const Cake* c = child->getComponent<Cake>();
        if (!c) continue;
        if (!board_.holds(child)) {
            // An emptied plate is written where it was left, unless another cake
            // stands there now: two tokens on one cell could not be read back.
            const std::pair<int, int> cell{c->xGrid, c->yGrid};
            if (cakeObject(c->xGrid, c->yGrid) ||
                std::find(offBoardCells.begin(), offBoardCells.end(), cell) != offBoardCells.end())
                continue;
            offBoardCells.push_back(cell);
        }
        CakeEntry e;
        e.rotation = c->shiftDegree;
        e.x = c->xGrid;
        e.y = c->yGrid;
        for (size_t k = 0; k < e.degrees.size() && k < c->pieList.size(); ++k)
            e.degrees[k] = c->pieList[k]->pieTotalDegree;
        code += "," + levelCodeToken(e);
    }
    return code;
}

void GameManager::printLevelCode() {
    levelString = levelCode();
    if (platform().clipboard) platform().clipboard->setText(levelString);
}

void GameManager::takeSS() {
    eng::ScreenCapture* capture = platform().capture;
    const int drawn = random().range(0, 1000);
    std::string name = "ss_" + std::to_string(drawn) + ".jpg";
    // An earlier shot is never replaced: the next free number after the one
    // drawn, and once all thousand are taken, the drawn one with a suffix.
    for (int k = 1; capture && capture->taken(name) && k <= 1000; ++k)
        name = k < 1000 ? "ss_" + std::to_string((drawn + k) % 1000) + ".jpg" : std::string();
    for (int suffix = 2; capture && (name.empty() || capture->taken(name)); ++suffix)
        name = "ss_" + std::to_string(drawn) + "_" + std::to_string(suffix) + ".jpg";
    if (capture && !capture->capture(name)) log().write("screenshot: could not write " + name);
}

}  // namespace dulcora
