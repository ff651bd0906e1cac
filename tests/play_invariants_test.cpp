// Random play on the built-in levels, tap and drag alike: whatever the player
// does, slices are never made or lost, no slot or plate overflows, the board
// arrays agree with the cakes, and no order is served twice.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "cake/Cake.h"
#include "engine/Random.h"
#include "host/SimDriver.h"
#include "level/Board.h"
#include "level/LevelTable.h"
#include "orders/OrderList.h"

using namespace dulcora;

namespace {

std::array<float, 6> totals(const SimDriver& sim) {
    std::array<float, 6> t{};
    for (Cake* c : sim.cakes())
        for (size_t k = 0; k < 6; ++k) t[k] += c->pieList[k]->pieTotalDegree;
    return t;
}

void checkBoard(const SimDriver& sim, const std::array<float, 6>& start, const std::string& where) {
    const Board& board = *sim.board();
    SCOPED_TRACE(where);
    // Slices in flight have left their giver but not reached their receiver yet.
    bool inFlight = false;
    for (Cake* c : sim.cakes()) inFlight |= c->situation == Cake::merging;
    if (!inFlight) {
        EXPECT_EQ(totals(sim), start);
    }
    std::set<const Cake*> seen;
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            Cake* c = board.cakeAt(x, y);
            if (!c) continue;
            EXPECT_EQ(c->xGrid, x);
            EXPECT_EQ(c->yGrid, y);
            EXPECT_TRUE(seen.insert(c).second) << "a cake on two cells";
            EXPECT_NE(c->situation, Cake::empty);
        }
    for (Cake* c : sim.cakes()) {
        float plate = 0;
        for (Pie* p : c->pieList) {
            EXPECT_GE(p->pieTotalDegree, 0);
            EXPECT_LE(p->pieTotalDegree, 360);
            plate += p->pieTotalDegree;
        }
        EXPECT_LE(plate, 360);
        if (c->situation == Cake::delivered && !c->gameObject()->activeSelf()) {
            EXPECT_FALSE(seen.count(c));
        }
    }
    EXPECT_LE(sim.orders()->served(), sim.orders()->size());
}

}  // namespace

TEST(RandomPlay, KeepsEverySliceAndEveryRule) {
    const auto& levels = builtInLevelCodes();
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        eng::Pcg32 player(seed * 7919);
        SimOptions o;
        o.level = levels[static_cast<size_t>(player.range(0, static_cast<int>(levels.size())))];
        o.drag = seed % 3 == 0;
        o.seed = seed;
        SimDriver sim(o);
        const std::array<float, 6> start = totals(sim);
        int loads = 0;  // a won level leaves for the menu, a restart reloads: this level is over
        sim.game().onScreenLoaded = [&loads](eng::Scene&) { ++loads; };
        for (int step = 0; step < 80 && loads == 0; ++step) {
            const int x = player.range(0, 4), y = player.range(0, 6);
            if (o.drag) {
                sim.press(x, y);
                sim.move(player.range(0, 4), player.range(0, 6));
                sim.release(player.range(0, 4), player.range(0, 6));
            } else {
                sim.tap(x, y);
                // Mostly a real move: a cake, then a cell, quickly or not.
                if (player.range(0, 4) != 0) {
                    sim.frames(player.range(0, 20));
                    sim.tap(player.range(0, 4), player.range(0, 6));
                }
            }
            sim.frames(player.range(0, 40));
            if (loads != 0) break;
            checkBoard(sim, start, "seed " + std::to_string(seed) + " step " + std::to_string(step));
        }
    }
}
