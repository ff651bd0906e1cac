// The page's rehearsal of a first move: it plays a pick, a move and a drag on
// a board of its own, and the player's game goes on exactly as without it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Rehearsal.h"
#include "cake/Cake.h"
#include "host/SimDriver.h"
#include "level/Board.h"
#include "level/LevelTable.h"

using dulcora::SimDriver;
using web::Rehearsal;

namespace {

int playToTheEnd(Rehearsal& r) {
    int stages = 0;
    while (r.next() && stages < 1000) ++stages;
    return stages;
}

dulcora::SimOptions playersGame() {
    dulcora::SimOptions o;
    o.level = dulcora::builtInLevelCodes().at(9);
    o.seed = 7;
    o.dragAndTap = true;
    o.width = 540;
    o.height = 960;
    return o;
}

// The first cake with a free cell beside it, and that cell.
std::pair<std::pair<int, int>, std::pair<int, int>> aMove(const SimDriver& sim) {
    const dulcora::Board& b = *sim.board();
    for (const dulcora::Cake* c : sim.cakes())
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (b.onBoard(c->xGrid + dx, c->yGrid + dy) && !b.cakeObject(c->xGrid + dx, c->yGrid + dy))
                return {{c->xGrid, c->yGrid}, {c->xGrid + dx, c->yGrid + dy}};
    return {{-1, -1}, {-1, -1}};
}

}  // namespace

TEST(Rehearsal, PlaysAPickAMoveAndADragOnItsOwnBoardAndThenStaysOver) {
    Rehearsal r(540, 960);
    const int stages = playToTheEnd(r);
    EXPECT_GE(stages, 6);
    EXPECT_LT(stages, 1000);
    // The start, after the move, after the drag: each move changed where the cakes stand.
    ASSERT_EQ(r.played().size(), 3u);
    EXPECT_NE(r.played()[1], r.played()[0]);
    EXPECT_NE(r.played()[2], r.played()[1]);
    EXPECT_FALSE(r.next());
    EXPECT_EQ(r.played().size(), 3u);
}

TEST(Rehearsal, ThePlayersGameGoesOnAsWithoutIt) {
    SimDriver alone(playersGame()), beside(playersGame());
    Rehearsal r(540, 960);
    // A stage of the rehearsal between each of the player's frames, as the page plays it when idle.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            alone.frames(1);
            beside.frames(1);
            r.next();
        }
    };
    frames(30);
    const auto [from, to] = aMove(alone);
    ASSERT_GE(from.first, 0);
    alone.tap(from.first, from.second);
    beside.tap(from.first, from.second);
    frames(2);
    alone.tap(to.first, to.second);
    beside.tap(to.first, to.second);
    frames(60);
    EXPECT_EQ(r.played().size(), 3u);  // it played all of it meanwhile
    EXPECT_NE(beside.code(), dulcora::builtInLevelCodes().at(9));
    EXPECT_EQ(beside.code(), alone.code());
    EXPECT_EQ(beside.state().dump(), alone.state().dump());
}
