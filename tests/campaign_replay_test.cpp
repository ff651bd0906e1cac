// Every built-in level won in the real headless game along the solver's line,
// for the orders the game itself drew, with the board held against the model
// after every move and the level started again two seconds after the win.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/SimDriver.h"
#include "orders/OrderList.h"
#include "level/LevelTable.h"
#include "host/LineReplay.h"

using dulcora::SimDriver;
using dulcora::SimOptions;

namespace {

struct ReplayCase {
    int level;  // 1 to 35
    uint64_t seed;
};

std::vector<ReplayCase> replayCases() {
    std::vector<ReplayCase> cases;
    const int levels = static_cast<int>(dulcora::builtInLevelCodes().size());
    // Each seed draws other characters and, from level 4 on, another order of the customers.
    for (uint64_t seed : {1u, 5u, 11u})
        for (int level = 1; level <= levels; ++level) cases.push_back({level, seed});
    return cases;
}

SimOptions levelOptions(const std::string& code, uint64_t seed) {
    SimOptions o;
    o.level = code;
    o.seed = seed;
    return o;
}

class CampaignReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(CampaignReplay, IsWonInTheGameAlongTheSolversLine) {
    const ReplayCase c = GetParam();
    const std::string& code = dulcora::builtInLevelCodes().at(static_cast<size_t>(c.level - 1));
    const std::string label = "level " + std::to_string(c.level) + " (seed " + std::to_string(c.seed) + ")";
    SimDriver sim(levelOptions(code, c.seed));

    dulcora::Replay r = dulcora::playToWin(sim, code, label);
    ASSERT_TRUE(r.won) << r.failure;
    ASSERT_NE(sim.manager(), nullptr);
    EXPECT_EQ(sim.orders()->served(), sim.orders()->size());

    // Two seconds after the win the level, played on its own, starts again.
    const double frame = sim.game().frameTime();
    // The new screen's controller has not won anything.
    while (sim.levelFinished() && sim.game().time() < r.finishedAt + 3) sim.frames(1);
    EXPECT_EQ(sim.screen(), "game") << label;
    EXPECT_NEAR(sim.game().time() - r.finishedAt, 2.0, 1.5 * frame) << label;
    sim.frames(1);
    EXPECT_EQ(sim.code(), code) << label;
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignReplay, ::testing::ValuesIn(replayCases()),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

// A level played on its own keeps no progress: won and started again, it is
// still its own day.
TEST(LevelOfItsOwn, StaysOnItsDayWhenItStartsAgain) {
    const std::string& code = dulcora::builtInLevelCodes().at(0);
    SimDriver sim(levelOptions(code, 1));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NE(sim.manager(), nullptr);
        EXPECT_EQ(sim.dayLabel(), "天 1");
        dulcora::Replay r = dulcora::playToWin(sim, code, "round " + std::to_string(round));
        ASSERT_TRUE(r.won) << r.failure;
        while (sim.levelFinished() && sim.game().time() < r.finishedAt + 3) sim.frames(1);
        sim.frames(1);
        EXPECT_EQ(sim.code(), code);
    }
}

// The seeds above are worth their time only if they draw other orders.
TEST(CampaignReplaySeeds, DrawOtherOrdersOfTheCustomers) {
    const std::string& code = dulcora::builtInLevelCodes().at(24);  // six kinds of order
    std::vector<std::vector<int>> drawn;
    for (uint64_t seed : {1u, 5u, 11u}) {
        SimDriver sim(levelOptions(code, seed));
        drawn.push_back(sim.orders()->list());
    }
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_NE(drawn[0], drawn[2]);
    EXPECT_NE(drawn[1], drawn[2]);
}

// The comparison names the first cell where the game and the model part ways.
TEST(CampaignReplayComparison, NamesTheCellWhereGameAndModelDiffer) {
    const std::string& code = dulcora::builtInLevelCodes().at(0);
    SimDriver sim(levelOptions(code, 1));
    dulcora::LevelControl& gm = *sim.manager();
    auto read = dulcora::readLevelCode(code, solver::kW, solver::kH);
    ASSERT_TRUE(read.ok());
    solver::Board model(read.cakes, sim.orders()->list());
    EXPECT_EQ(dulcora::boardDifference(gm, model), "");

    // The model moves the cake on (1, 1) up beside the other; the game has not moved.
    solver::Board moved = model;
    moved.move({1, 1, 1, 3});
    EXPECT_EQ(dulcora::boardDifference(gm, moved),
              "cell (1, 1): the game holds cake #1 [120 0 0 0 0 0], idle, the model expects no cake");

    // Same cells, other contents.
    solver::Board other = model;
    other.at(1, 4).degrees[0] = 180;
    EXPECT_EQ(dulcora::boardDifference(gm, other),
              "cell (1, 4): the game holds cake #0 [240 0 0 0 0 0], idle, the model expects cake #0 [180 0 0 0 0 0]");
}

}  // namespace
