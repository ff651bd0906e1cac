/*
 * Drives the game and the solver's model side by side and turns the first disagreement into a
 * failure text. playToWin builds a Board from the level code and the orders the game drew, lets
 * searchWin plan a line on it, then makes every move twice: by tap and press in the game, by
 * Board::move in the model. After each move it waits for rest and calls boardDifference. The two
 * sides are tied together by index, since a plate's token is compared with the cake's position in
 * gm.cakes(). Frames may change the screen, so the manager is fetched again after waiting.
 */
#include "CampaignReplay.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "cake/Cake.h"
#include "level/GameManager.h"
#include "level/LevelCode.h"

namespace campaign {

using dulcora::Cake;
using dulcora::GameManager;
using dulcora::SimDriver;

namespace {

std::string contents(int token, int full, const std::array<int, kTypes>& slices) {
    std::ostringstream s;
    s << "cake #" << token << " [";
    for (int t = 0; t < kTypes; ++t) s << (t ? " " : "") << slices[t] * kSlice;
    s << "]";
    if (full >= 0) s << " full of type " << full;
    return s.str();
}

// Rounds degrees down to whole slices so that both sides of a message read alike. What the
// rounding hides is added as a note with the exact degrees; otherwise a mismatch caused by a
// broken slice could print two identical boards.
std::string realContents(const GameManager& gm, const Cake* c) {
    const std::vector<Cake*> all = gm.cakes();
    const auto at = std::find(all.begin(), all.end(), c);
    std::array<int, kTypes> slices{};
    std::ostringstream odd;
    for (int t = 0; t < kTypes && t < static_cast<int>(c->pieList.size()); ++t) {
        const float d = c->pieList[static_cast<size_t>(t)]->pieTotalDegree;
        slices[t] = static_cast<int>(d) / kSlice;
        if (d != static_cast<float>(slices[t] * kSlice)) odd << " (type " << t << " holds " << d << " degrees)";
    }
    return contents(static_cast<int>(at - all.begin()), c->isFullIndex, slices) + odd.str() + ", " +
           Cake::situationName(c->situation);
}

// The list size is checked before any element is read, because the loop indexes up to kTypes. The
// float comparison is meant to be exact: whole slices are whole numbers of degrees, which a float
// holds without error, so any deviation is a real difference.
bool sameContents(const Cake* c, const Plate& p) {
    if (c->isFullIndex != p.fullType || static_cast<int>(c->pieList.size()) != kTypes) return false;
    for (int t = 0; t < kTypes; ++t)
        if (c->pieList[static_cast<size_t>(t)]->pieTotalDegree != static_cast<float>(p.slices[t] * kSlice))
            return false;
    return true;
}

}  // namespace

std::string describe(const Move& m) {
    return "(" + std::to_string(m.fromX) + ", " + std::to_string(m.fromY) + ") -> (" + std::to_string(m.toX) + ", " +
           std::to_string(m.toY) + ")";
}

bool boardAtRest(const GameManager& gm) {
    if (gm.NowMerging || !gm.mergeQueu.empty() || gm.needAutoCheck) return false;
    // levelScore doubles as the index of the current order. Once it has run past the list no order
    // is current, and a full cake left on the board no longer counts as unrest.
    const bool ordersLeft = gm.levelScore >= 0 && gm.levelScore < static_cast<int>(gm.taskList.size());
    const int current = ordersLeft ? gm.taskList[static_cast<size_t>(gm.levelScore)] : -1;
    for (const Cake* c : gm.cakes()) {
        switch (c->situation) {
            case Cake::moving:
            case Cake::merging:
            case Cake::waitingMerge:
            case Cake::selected:
                return false;
            case Cake::delivered:
                if (c->gameObject()->activeSelf()) return false;  // still flying to the counter
                break;
            default:
                // A full cake of another type may stay for many moves until its order comes up, so
                // only a match with the current order means that something is still about to
                // happen.
                if (ordersLeft && c->isFullIndex == current && c->isFullIndex >= 0) return false;
                break;
        }
    }
    return true;
}

// Time is the game's own, not the wall clock. The state is tested before a frame is stepped, so a
// board already at rest costs no frames. A finished level counts as rest whatever still moves, and
// a missing manager ends the wait with false.
bool waitForRest(SimDriver& sim, double seconds) {
    const double until = sim.game().time() + seconds;
    while (sim.game().time() < until) {
        GameManager* gm = sim.manager();
        if (!gm) return false;
        if (gm->levelFinished || boardAtRest(*gm)) return true;
        sim.frames(1);
    }
    return false;
}

// Sizes are compared first, since the loops use the model's kW and kH on both boards. Cells are
// then visited row by row from (0, 0), so the lowest row with a difference is the one reported.
std::string boardDifference(const GameManager& gm, const Board& model) {
    if (gm.GraphWidth != kW || gm.GraphHeight != kH)
        return "the board is " + std::to_string(gm.GraphWidth) + " by " + std::to_string(gm.GraphHeight) +
               " cells, the model's " + std::to_string(kW) + " by " + std::to_string(kH);
    const std::vector<Cake*> all = gm.cakes();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Cake* c = gm.cakeAt(x, y);
            const Plate& p = model.at(x, y);
            const std::string cell = "cell (" + std::to_string(x) + ", " + std::to_string(y) + "): ";
            if (!c && !p.here()) continue;
            if (!c) return cell + "the game has no cake, the model expects " + contents(p.token, p.fullType, p.slices);
            if (!p.here()) return cell + "the game holds " + realContents(gm, c) + ", the model expects no cake";
            // Equal contents are not enough: the cake must be the very one the model put here. If
            // two cakes with the same slices had swapped cells, this test would still tell them
            // apart, and later moves depend on which is which.
            const bool sameCake = p.token < static_cast<int>(all.size()) && all[static_cast<size_t>(p.token)] == c;
            if (!sameCake || !sameContents(c, p))
                return cell + "the game holds " + realContents(gm, c) + ", the model expects " +
                       contents(p.token, p.fullType, p.slices);
        }
    // Reached only when every cell agrees; it catches an order counted on one side and not on the
    // other.
    if (gm.levelScore != static_cast<int>(model.served()))
        return std::to_string(gm.levelScore) + " orders served in the game, " + std::to_string(model.served()) +
               " in the model";
    return {};
}

Replay playToWin(SimDriver& sim, const std::string& code, const std::string& label) {
    Replay r;
    GameManager* gm = sim.manager();
    if (!gm) {
        r.failure = label + ": not on the level screen but on \"" + sim.screen() + "\"";
        return r;
    }
    auto read = dulcora::readLevelCode(code, kW, kH);
    if (!read.ok()) {
        r.failure = label + ": the level code cannot be read: " + read.error;
        return r;
    }
    // The orders as the game drew them, shuffle and all.
    std::vector<int> drawn = gm->taskList;
    std::vector<int> expected = ordersOf(read.cakes);
    // Only the copy is sorted, to compare with ordersOf, which lists types in ascending order. The
    // model needs the drawn order untouched because customers are served in sequence: {3, 0} and
    // {0, 3} pass the same check but play differently.
    std::vector<int> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != expected) {
        r.failure = label + ": the game drew orders that are not one per 360 degrees of each type";
        return r;
    }
    Board model(read.cakes, drawn);
    // The model must match before anything is planned on it, or the line would solve a different
    // board.
    if (std::string d = boardDifference(*gm, model); !d.empty()) {
        r.failure = label + ", at the start: " + d;
        return r;
    }
    SearchResult found = searchWin(model);
    if (!found.won) {
        r.failure = label + ": the solver found no win after " + std::to_string(found.boards) + " boards";
        return r;
    }
    // Stored before play begins, so a failure further on still carries the line that was being
    // tried.
    r.line = found.line;

    const int total = static_cast<int>(r.line.size());
    for (int i = 0; i < total; ++i) {
        const Move& m = r.line[static_cast<size_t>(i)];
        const std::string at = label + ", move " + std::to_string(i + 1) + " of " + std::to_string(total) + " " +
                               describe(m) + ": ";
        if (!waitForRest(sim, 30)) {
            r.failure = at + "the board did not come to rest before the move";
            return r;
        }
        gm = sim.manager();
        Cake* cake = gm ? gm->cakeAt(m.fromX, m.fromY) : nullptr;
        if (!cake) {
            r.failure = at + "no cake stands on the cell to move from";
            return r;
        }
        // The tap only selects the cake; the target is chosen by the press and release below. No
        // frames are stepped explicitly between these steps, and each is checked at once so that a
        // refused tap is not mistaken for a refused target.
        sim.tap(m.fromX, m.fromY);
        if (cake->situation != Cake::selected) {
            r.failure = at + "the cake was not selected by the tap, it is " + Cake::situationName(cake->situation);
            return r;
        }
        sim.press(m.toX, m.toY);
        sim.release(m.toX, m.toY);
        if (gm->cakeAt(m.toX, m.toY) != cake) {
            r.failure = at + "the cake did not set off for the target cell";
            return r;
        }
        // The model moves only after the game has accepted the move. Its whole chain is worked out
        // in this one call, while the game needs frames for it, hence the wait before comparing.
        model.move(m);
        if (!waitForRest(sim, 30)) {
            r.failure = at + "the board did not come to rest after the move";
            return r;
        }
        gm = sim.manager();
        if (!gm) {
            r.failure = at + "the level screen was left, now on \"" + sim.screen() + "\"";
            return r;
        }
        if (std::string d = boardDifference(*gm, model); !d.empty()) {
            r.failure = at + d;
            return r;
        }
    }
    if (!model.won()) {
        r.failure = label + ": the line ended without the model's win";
        return r;
    }
    // The last order served does not have to set levelFinished in the same frame, so the game gets
    // up to five more seconds of its own time. If the manager disappears meanwhile, the loop
    // breaks and the test below reports it.
    const double until = sim.game().time() + 5;
    while (!gm->levelFinished && sim.game().time() < until) {
        sim.frames(1);
        gm = sim.manager();
        if (!gm) break;
    }
    if (!gm || !gm->levelFinished) {
        r.failure = label + ": every order was served in the model, but the game did not finish the level";
        return r;
    }
    r.won = true;
    r.finishedAt = sim.game().time();
    return r;
}

}  // namespace campaign
