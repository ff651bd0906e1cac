/*
 * Proves a solver's line against the running game by tapping in each move, stepping frames until
 * the board rests, and comparing every cell with a model that made the same move. playToWin builds
 * that model from the level code and the orders the game drew, searches it for a win and passes
 * the line to playLine. The first divergence stops the replay and comes back as text in
 * Replay::failure. A cake's index in the game's cakes() is matched with the model's token, so both
 * must number the cakes alike.
 */
#include "host/LineReplay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>

#include "cake/Cake.h"
#include "level/LevelControl.h"
#include "level/LevelCode.h"
#include "orders/OrderList.h"

namespace dulcora {

using solver::kTypes;
using solver::kSlice;
using solver::Move;

namespace {

// Both sides of a failure message go through this, the model's degrees and those realContents
// gathers, so they can be compared by eye. A negative `full` means no type fills the cake.
template <typename Degrees>
std::string contents(int token, int full, const Degrees& degrees) {
    std::ostringstream s;
    s << "cake #" << token << " [";
    for (int t = 0; t < kTypes; ++t) s << (t ? " " : "") << degrees[static_cast<size_t>(t)];
    s << "]";
    if (full >= 0) s << " full of type " << full;
    return s.str();
}

// The cake's number is its position in cakes(); a cake absent from that list would show the list's
// size.
std::string realContents(const LevelControl& gm, const Cake* c) {
    const std::vector<Cake*> all = gm.cakes();
    const auto at = std::find(all.begin(), all.end(), c);
    std::array<int, kTypes> degrees{};
    std::ostringstream odd;
    for (int t = 0; t < kTypes && t < static_cast<int>(c->pieList.size()); ++t) {
        const float d = c->pieList[static_cast<size_t>(t)]->pieTotalDegree;
        // Integer division rounds down to whole slices, and whatever this loses is spelled out in
        // `odd`. Were a slice 60 degrees, 130.5 would print as 120 with a note that the type holds
        // 130.5.
        degrees[static_cast<size_t>(t)] = static_cast<int>(d) / kSlice * kSlice;
        if (d != static_cast<float>(degrees[static_cast<size_t>(t)]))
            odd << " (type " << t << " holds " << d << " degrees)";
    }
    return contents(static_cast<int>(at - all.begin()), c->isFullIndex, degrees) + odd.str() + ", " +
           Cake::situationName(c->situation);
}

// Degrees are compared exactly, without tolerance, so an amount part-way between two slices counts
// as a difference.
bool sameContents(const Cake* c, const solver::Plate& p) {
    if (c->isFullIndex != p.fullType || static_cast<int>(c->pieList.size()) != kTypes) return false;
    for (int t = 0; t < kTypes; ++t)
        if (c->pieList[static_cast<size_t>(t)]->pieTotalDegree != static_cast<float>(p.degrees[static_cast<size_t>(t)]))
            return false;
    return true;
}

// Frames stepped by `what`, written as the runner's command for them.
class FrameCount {
public:
    explicit FrameCount(SimDriver& sim) : sim_(sim), from_(sim.game().frame()) {}
    // Going from frame 100 to frame 130 writes "frames 30"; if no frame has passed, nothing is
    // written. The mark moves up either way, so no frame is counted twice.
    void flush(std::vector<std::string>& script) {
        const auto now = sim_.game().frame();
        if (now > from_) script.push_back("frames " + std::to_string(now - from_));
        from_ = now;
    }
    // Moves the mark without writing, for frames that belong to the taps already in the script.
    void skip() { from_ = sim_.game().frame(); }

private:
    SimDriver& sim_;
    uint64_t from_;
};

}  // namespace

// The limit is in game time, not wall-clock time. A board already at rest returns true without
// stepping a frame.
bool waitForRest(SimDriver& sim, double seconds) {
    const double until = sim.game().time() + seconds;
    while (sim.game().time() < until) {
        // Fetched anew each round, because a frame can leave the level screen and then there is no
        // manager.
        LevelControl* gm = sim.manager();
        if (!gm) return false;
        // A finished level ends the wait too, so the winning move does not run into the time
        // limit.
        if (gm->levelFinished || boardAtRest(*gm)) return true;
        sim.frames(1);
    }
    return false;
}

std::string boardDifference(const LevelControl& gm, const solver::Board& model) {
    using solver::kH;
    using solver::kW;
    // Checked first because the loops below walk both boards by the model's size.
    if (gm.GraphWidth != kW || gm.GraphHeight != kH)
        return "the board is " + std::to_string(gm.GraphWidth) + " by " + std::to_string(gm.GraphHeight) +
               " cells, the model's " + std::to_string(kW) + " by " + std::to_string(kH);
    const std::vector<Cake*> all = gm.cakes();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Cake* c = gm.cakeAt(x, y);
            const solver::Plate& p = model.at(x, y);
            const std::string cell = "cell (" + std::to_string(x) + ", " + std::to_string(y) + "): ";
            if (!c && !p.here()) continue;
            if (!c) return cell + "the game has no cake, the model expects " + contents(p.token, p.fullType, p.degrees);
            if (!p.here()) return cell + "the game holds " + realContents(gm, c) + ", the model expects no cake";
            // Equal contents are not enough: it must be the same cake, or two alike cakes that
            // changed places would pass. The bound check comes before the token is used as an
            // index.
            const bool sameCake = p.token < static_cast<int>(all.size()) && all[static_cast<size_t>(p.token)] == c;
            if (!sameCake || !sameContents(c, p))
                return cell + "the game holds " + realContents(gm, c) + ", the model expects " +
                       contents(p.token, p.fullType, p.degrees);
        }
    if (gm.orders().served() != static_cast<int>(model.served()))
        return std::to_string(gm.orders().served()) + " orders served in the game, " + std::to_string(model.served()) +
               " in the model";
    return {};
}

// `model` is taken by value and advanced move by move beside the game; the caller's board stays as
// it was.
Replay playLine(SimDriver& sim, solver::Board model, const std::vector<Move>& line, const std::string& label) {
    Replay r;
    r.line = line;
    LevelControl* gm = sim.manager();
    if (!gm) {
        r.failure = label + ": not on the level screen but on \"" + sim.screen() + "\"";
        return r;
    }
    if (std::string d = boardDifference(*gm, model); !d.empty()) {
        r.failure = label + ", at the start: " + d;
        return r;
    }
    FrameCount frames(sim);
    const int total = static_cast<int>(line.size());
    for (int i = 0; i < total; ++i) {
        const Move& m = line[static_cast<size_t>(i)];
        const std::string at = label + ", move " + std::to_string(i + 1) + " of " + std::to_string(total) + " " +
                               solver::describe(m) + ": ";
        if (!waitForRest(sim, 30)) {
            r.failure = at + "the board did not come to rest before the move";
            return r;
        }
        // Writes the wait before this move, which includes the frames the previous move took to
        // settle.
        frames.flush(r.script);
        gm = sim.manager();
        Cake* cake = gm ? gm->cakeAt(m.fromX, m.fromY) : nullptr;
        if (!cake) {
            r.failure = at + "no cake stands on the cell to move from";
            return r;
        }
        r.script.push_back("# move " + std::to_string(i + 1) + " of " + std::to_string(total) + ": " +
                           solver::describe(m));
        sim.tap(m.fromX, m.fromY);
        r.script.push_back("tap " + std::to_string(m.fromX) + " " + std::to_string(m.fromY));
        // The second tap only means "move there" if the first one selected the cake, so anything
        // else stops the replay here.
        if (cake->situation != Cake::selected) {
            r.failure = at + "the cake was not selected by the tap, it is " + Cake::situationName(cake->situation);
            return r;
        }
        sim.tap(m.toX, m.toY);
        r.script.push_back("tap " + std::to_string(m.toX) + " " + std::to_string(m.toY));
        frames.skip();
        // Relies on the game listing the cake at its target as soon as the tap returns, before the
        // board comes to rest.
        if (gm->cakeAt(m.toX, m.toY) != cake) {
            r.failure = at + "the cake did not set off for the target cell";
            return r;
        }
        // The model moves only once the game has taken the move, and the two are compared again
        // when the board is at rest.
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
            r.failure = at + "the game and the solver's model disagree: " + d;
            return r;
        }
    }
    // Asked before waiting on the game, so a line that falls short is told apart from a game that
    // does not finish.
    if (!model.won()) {
        r.failure = label + ": the line ended without the model's win";
        return r;
    }
    // The last order may be served some frames before levelFinished is set, so the game gets up to
    // 5 more seconds of its own time.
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
    // Adds the frames from the last move to the finish, so the script also runs until the level is
    // won.
    frames.flush(r.script);
    r.won = true;
    r.finishedAt = sim.game().time();
    return r;
}

Replay playToWin(SimDriver& sim, const std::string& code, const std::string& label, bool fewest,
                 const solver::SearchLimits& limits) {
    Replay r;
    LevelControl* gm = sim.manager();
    if (!gm) {
        r.failure = label + ": not on the level screen but on \"" + sim.screen() + "\"";
        return r;
    }
    auto read = readLevelCode(code, solver::kW, solver::kH);
    if (!read.ok()) {
        r.failure = label + ": the level code cannot be read: " + read.error;
        return r;
    }
    // The orders as the game drew them, shuffle and all.
    std::vector<int> drawn = gm->orders().list();
    // The shuffle changes only the order, so a sorted copy is compared: {2, 0, 1} and {0, 1, 2}
    // match. `drawn` keeps the game's sequence, which the model needs.
    std::vector<int> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != solver::ordersOf(read.cakes)) {
        r.failure = label + ": the game drew orders that are not one per 360 degrees of each type";
        return r;
    }
    solver::Board model(read.cakes, drawn);
    // `limits` bounds only the fewest-moves search; searchWin runs without it.
    solver::SearchResult found = fewest ? solver::fewestMoves(model, limits) : solver::searchWin(model);
    if (!found.won) {
        r.failure = label + ": the solver found no win after " + std::to_string(found.boards) + " boards";
        r.search = found;
        return r;
    }
    Replay played = playLine(sim, model, found.line, label);
    // playLine returns a fresh Replay, so the search result is added afterwards, whether or not
    // the line won.
    played.search = found;
    return played;
}

}  // namespace dulcora
