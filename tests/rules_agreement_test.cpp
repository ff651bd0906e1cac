// The level screen and the rules agree: boards where the order of the rules
// decides the outcome are played through the real game (tap or drag, headless)
// and on the rules' board, and both must come to rest on the board worked out
// by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/LineReplay.h"
#include "level/LevelCode.h"
#include "orders/OrderList.h"
#include "rules/Rules.h"
#include "support/PlayedLevel.h"

namespace dulcora {
namespace {

struct Step {
    int fromX, fromY, toX, toY;
};

struct Case {
    const char* name;  // of the test
    const char* what;
    const char* code;
    bool drag;
    std::vector<Step> steps;
    // The board at rest: "x,y:d0 d1 d2 d3 d4 d5" per cake in board order, then "served N".
    const char* atRest;
};

std::string restText(const rules::Board& b) {
    std::ostringstream s;
    for (int y = 0; y < rules::kBoardHeight; ++y)
        for (int x = 0; x < rules::kBoardWidth; ++x) {
            const rules::Plate& p = b.at(x, y);
            if (!p.here()) continue;
            s << x << "," << y << ":";
            for (int t = 0; t < rules::kTypes; ++t) s << (t ? " " : "") << p.degrees[static_cast<size_t>(t)];
            s << " | ";
        }
    s << "served " << b.served;
    return s.str();
}

const Case kCases[] = {
    // Dropping (3, 5) on (3, 4) wakes the automatic check: (1, 1) may give its 300
    // down to (1, 2) or right to (2, 1). Rows first, each cake's steps down, right,
    // up, left: (1, 2) is proposed first, (2, 1) second, and the last single-type
    // receiver wins, so (2, 1) fills and is served.
    {"ScanOrderPicksTheReceiver", "the automatic check's scan order picks the receiver",
     "0,0_0_1_1_300_60_0_0_0_0,0_0_1_2_60_0_0_0_0_0,0_0_2_1_60_0_0_0_0_0,0_0_3_5_0_0_60_0_0_0",
     true,
     {{3, 5, 3, 4}},
     "1,1:0 60 0 0 0 0 | 1,2:60 0 0 0 0 0 | 3,4:0 0 60 0 0 0 | served 1"},
    // The two-type cake arrives on (1, 1) between two single-type cakes: it gives
    // type 0 down (list 1) or type 1 right (list 2), or they give to it (lists 5
    // and 6, but it holds two types). The last single-type receiver is (2, 1).
    // Then (1, 2) and the arrived cake trade type 0: both hold one type, the later
    // proposal (from (1, 2), a row further down) wins and (1, 2) is emptied.
    {"LastSingleTypeReceiverAfterAMove", "after a move the last receiver that holds a single type is chosen",
     "0,0_0_3_5_60_60_0_0_0_0,0_0_1_2_120_0_0_0_0_0,0_0_2_1_0_120_0_0_0_0",
     false,
     {{3, 5, 1, 1}},
     "1,1:180 0 0 0 0 0 | 2,1:0 180 0 0 0 0 | served 0"},
    // No receiver holds a single type, so the first candidate wins: (0, 0) gives
    // its type 0 right. Then only (0, 0) holds a single type and it takes type 1.
    {"FirstCandidateWithoutASingleTypeReceiver", "without a single-type receiver the first candidate is taken",
     "0,0_0_0_0_60_60_0_0_0_0,0_0_1_0_60_60_0_0_0_0,0_0_3_5_0_0_60_0_0_0",
     true,
     {{3, 5, 3, 4}},
     "0,0:0 120 0 0 0 0 | 1,0:120 0 0 0 0 0 | 3,4:0 0 60 0 0 0 | served 0"},
    // One slice fills (0, 1), which the first customer takes at once; the chain
    // goes on and (2, 1) gives all 300 to the arrived cake, which fills too.
    {"OneMoveFillsTwoCakes", "one move fills two cakes, one transfer of exactly 60 degrees",
     "0,0_0_0_1_300_0_0_0_0_0,0_0_3_5_60_60_0_0_0_0,0_0_2_1_0_300_0_0_0_0",
     false,
     {{3, 5, 1, 1}},
     "served 2"},
    // A receiver with 300 takes one slice of the arrived cake's three and is
    // served; the arrived cake holds two types, so it is not the one chosen to take.
    {"ATransferOfExactlyOneSlice", "a receiver with room for one slice takes exactly 60",
     "0,0_0_0_0_300_0_0_0_0_0,0_0_3_5_180_60_0_0_0_0",
     false,
     {{3, 5, 1, 0}},
     "1,0:120 60 0 0 0 0 | served 1"},
};

class RulesAgreement : public ::testing::TestWithParam<Case> {};

TEST_P(RulesAgreement, GameAndRulesComeToRestOnTheWorkedBoard) {
    const Case& c = GetParam();
    PlayedLevel l(c.code, c.drag, /*shuffle=*/false);
    const LevelCodeReadResult read = readLevelCode(c.code, rules::kBoardWidth, rules::kBoardHeight);
    ASSERT_TRUE(read.ok()) << read.error;
    rules::Board model = solver::Board(read.cakes, l.sim.orders()->list()).rules();
    rules::ProposalLog log;
    ASSERT_TRUE(waitForRest(l.sim, 5));
    ASSERT_EQ(boardDifference(l.gm(), solver::Board(model)), "") << "at the start";
    for (const Step& s : c.steps) {
        if (c.drag) {
            l.sim.press(s.fromX, s.fromY);
            l.sim.move(s.toX, s.toY);
            l.sim.release(s.toX, s.toY);
            rules::playDrop(model, s.fromX, s.fromY, s.toX, s.toY, log);
        } else {
            l.sim.tap(s.fromX, s.fromY);
            l.sim.tap(s.toX, s.toY);
            rules::playMove(model, s.fromX, s.fromY, s.toX, s.toY, log);
        }
        ASSERT_TRUE(waitForRest(l.sim, 30)) << c.what;
        ASSERT_NE(l.sim.manager(), nullptr) << c.what;
        EXPECT_EQ(boardDifference(l.gm(), solver::Board(model)), "") << c.what;
    }
    EXPECT_EQ(restText(model), c.atRest) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Boards, RulesAgreement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace dulcora
