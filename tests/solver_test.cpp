// The solver library: the fewest-move search against what it claims (no shorter
// line exists, negative answers are exhaustive or say they are not), the model
// against the game on a chain that fills two cakes, and the line checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/LineReplay.h"
#include "host/SimDriver.h"
#include "orders/OrderList.h"
#include "level/LevelTable.h"
#include "solver/Board.h"
#include "solver/Search.h"

namespace {

solver::Board boardOf(const std::string& code, const std::vector<int>& orders) {
    auto read = dulcora::readLevelCode(code, solver::kW, solver::kH);
    EXPECT_TRUE(read.ok()) << read.error;
    return solver::Board(read.cakes, orders);
}

solver::Board level(int n) {
    const std::string& code = dulcora::builtInLevelCodes().at(static_cast<size_t>(n - 1));
    auto read = dulcora::readLevelCode(code, solver::kW, solver::kH);
    return solver::Board(read.cakes, solver::ordersOf(read.cakes));
}

struct FewestCase {
    int level;
    int moves;  // known fewest
};

class FewestMoves : public ::testing::TestWithParam<FewestCase> {};

// The count is the fewest: one move less is searched to the end and finds nothing,
// and the best-first search never does better.
TEST_P(FewestMoves, FindsALineNoShorterLineBeats) {
    const FewestCase c = GetParam();
    const solver::Board start = level(c.level);
    const solver::SearchResult r = solver::fewestMoves(start);
    ASSERT_TRUE(r.won);
    EXPECT_TRUE(r.exhaustive);
    EXPECT_EQ(r.moves, c.moves);
    ASSERT_EQ(static_cast<int>(r.line.size()), r.moves);
    solver::Board played = start;
    for (const solver::Move& m : r.line) {
        ASSERT_TRUE(played.at(m.fromX, m.fromY).here()) << solver::describe(m);
        const std::vector<int> to = played.targets(m.fromX + m.fromY * solver::kW);
        ASSERT_NE(std::find(to.begin(), to.end(), m.toX + m.toY * solver::kW), to.end()) << solver::describe(m);
        played.move(m);
    }
    EXPECT_TRUE(played.won());

    solver::SearchLimits shorter;
    shorter.maxMoves = c.moves - 1;
    const solver::SearchResult none = solver::fewestMoves(start, shorter);
    EXPECT_FALSE(none.won);
    EXPECT_TRUE(none.exhaustive);
    EXPECT_FALSE(none.unwinnable);
    EXPECT_EQ(none.lowerBound, c.moves);
    EXPECT_GE(solver::searchWin(start).moves, r.moves);
    EXPECT_TRUE(r.fewestProven);
    EXPECT_GT(r.statesPerSecond(), 0);
}

INSTANTIATE_TEST_SUITE_P(Campaign, FewestMoves,
                         ::testing::Values(FewestCase{1, 1}, FewestCase{2, 2}, FewestCase{3, 3}, FewestCase{4, 3},
                                           FewestCase{14, 3}, FewestCase{21, 3}, FewestCase{31, 3},
                                           FewestCase{32, 3}),
                         [](const ::testing::TestParamInfo<FewestCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST(FewestMovesAnswers, SayWhetherTheyCoveredEverything) {
    // Types 0 and 3 on two plates of 360 in all: neither can ever take a slice.
    const solver::Board locked = boardOf("0,0_0_0_0_180_0_0_180_0_0,0_0_3_5_180_0_0_180_0_0", {0, 3});
    const solver::SearchResult r = solver::fewestMoves(locked);
    EXPECT_FALSE(r.won);
    EXPECT_TRUE(r.exhaustive);
    EXPECT_TRUE(r.unwinnable);
    EXPECT_GT(r.boards, 1u);
    EXPECT_TRUE(solver::searchWin(locked).unwinnable);

    // Out of room: neither a win nor a proof.
    solver::SearchLimits tight;
    tight.maxStates = 40;
    const solver::SearchResult cut = solver::fewestMoves(level(3), tight);
    EXPECT_FALSE(cut.won);
    EXPECT_FALSE(cut.exhaustive);
    EXPECT_FALSE(cut.unwinnable);
    EXPECT_LE(cut.boards, 40u);
    EXPECT_LE(cut.lowerBound, 3);
    // Past its budget the tools' search still wins, and claims the fewest only
    // when the bound it proved says so.
    const solver::SearchResult quick = solver::solve(level(3), tight);
    ASSERT_TRUE(quick.won);
    EXPECT_GE(quick.moves, 3);
    EXPECT_EQ(quick.fewestProven, quick.moves <= quick.lowerBound);

    // No orders: won before any move.
    const solver::SearchResult done = solver::fewestMoves(boardOf("0,0_0_0_0_60_0_0_0_0_0", {}));
    EXPECT_TRUE(done.won);
    EXPECT_EQ(done.moves, 0);
}

TEST(BoardPacking, KeepsEveryCellAndTheOrdersServed) {
    solver::Board b = level(25);
    b.move({0, 0, 1, 0});
    solver::Board back = level(25);
    back.unpack(b.pack());
    EXPECT_EQ(back.key(), b.key());
    EXPECT_EQ(back.pack(), b.pack());
    EXPECT_EQ(back.pack().hash(), b.pack().hash());
}

// Level 22 with the orders 4, 3, 4, 4: the second move fills the cake on (1, 1)
// first and a second cake of type 4 later in the same chain. The game sends the
// first one to the customer at once; so must the model, or the line it plans
// moves a cake that is no longer there.
TEST(BoardModel, ACakeThatFillsMidChainLeavesBeforeOnesThatFillLater) {
    const std::string& code = dulcora::builtInLevelCodes().at(21);
    dulcora::SimOptions o;
    o.level = code;
    o.seed = 1;
    dulcora::SimDriver sim(o);
    ASSERT_EQ(sim.orders()->list(), (std::vector<int>{4, 3, 4, 4}));
    solver::Board model = boardOf(code, sim.orders()->list());
    solver::Board after = model;
    after.move({0, 0, 1, 1});
    after.move({3, 1, 1, 2});
    EXPECT_FALSE(after.at(1, 1).here()) << "the first cake filled is served";
    EXPECT_EQ(after.served(), 1u);

    const std::vector<solver::Move> line = {{0, 0, 1, 1}, {3, 1, 1, 2}, {3, 4, 0, 4}, {1, 3, 1, 5}};
    dulcora::Replay r = dulcora::playLine(sim, model, line, "level 22");
    EXPECT_TRUE(r.won) << r.failure;
}

// A line the game does not follow is reported at the move and cell where it parts.
TEST(LineReplay, NamesTheMoveWhereTheGameAndTheLinePart) {
    const std::string code = "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0";
    dulcora::SimOptions o;
    o.level = code;
    dulcora::SimDriver sim(o);
    const solver::Board model = boardOf(code, sim.orders()->list());
    dulcora::Replay r = dulcora::playLine(sim, model, {{0, 0, 0, 1}}, "day 1");
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.failure, "day 1, move 1 of 1 (0, 0) -> (0, 1): no cake stands on the cell to move from");

    dulcora::SimDriver fresh(o);
    dulcora::Replay won = dulcora::playLine(fresh, model, {{1, 1, 2, 4}}, "day 1");
    ASSERT_TRUE(won.won) << won.failure;
    ASSERT_GE(won.script.size(), 3u);
    EXPECT_EQ(won.script[1], "tap 1 1");
    EXPECT_EQ(won.script[2], "tap 2 4");
    EXPECT_EQ(won.script.back().rfind("frames ", 0), 0u);
}

}  // namespace

// A memory budget is a limit like the state count: the search stops there and
// says so, never running the machine out of memory.
TEST(FewestMovesAnswers, GiveUpAtTheirMemoryBudget) {
    solver::SearchLimits small;
    small.maxStates = 50000000;
    small.maxBytes = 1u << 20;
    const solver::SearchResult cut = solver::fewestMoves(level(24), small);
    EXPECT_TRUE(cut.outOfMemory);
    EXPECT_FALSE(cut.exhaustive);
    EXPECT_FALSE(cut.unwinnable);
    EXPECT_LT(cut.boards, 1000000u) << "stopped by its memory, far below its state limit";
    const solver::SearchResult some = solver::searchWin(level(24), 50000000, 4, false, small.maxBytes);
    EXPECT_TRUE(some.won || some.outOfMemory);
    EXPECT_FALSE(some.unwinnable);
    const solver::SearchResult roomy = solver::fewestMoves(level(3));
    EXPECT_FALSE(roomy.outOfMemory);
    EXPECT_TRUE(roomy.won);
}
