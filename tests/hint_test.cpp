// The hint on key H: the next move of a winning line from the board at rest,
// shown with the tutorial's hand over the cake and then over the target, never
// changing the board; one log line and no hand while the board moves or when no
// win is left; on day 3 of a new player's campaign, followed hint by hint to a win.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "host/LineReplay.h"
#include "host/SimDriver.h"
#include "interaction/Selection.h"
#include "level/LevelControl.h"
#include "level/LevelTable.h"
#include "orders/OrderList.h"
#include "overlays/hint.h"
#include "solver/Search.h"

namespace fs = std::filesystem;
using dulcora::LevelControl;
using dulcora::SimDriver;
using dulcora::SimOptions;

namespace {

const char* const kDay1 = "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0";

struct Watched {
    std::vector<std::string> log;
    std::unique_ptr<SimDriver> sim;
    explicit Watched(const SimOptions& o)
        : sim(std::make_unique<SimDriver>(o, [this](const std::string& kind, const std::string& line) {
              if (kind == "log") log.push_back(line);
          })) {}
    std::vector<std::string> hintLines() const {
        std::vector<std::string> out;
        for (const std::string& l : log)
            if (l.rfind("hint: ", 0) == 0) out.push_back(l);
        return out;
    }
    eng::GameObject* hand() const {
        for (eng::GameObject* o : sim->game().scene()->allObjects())
            if (o->name == "hint" && !o->destroyed()) return o;
        return nullptr;
    }
    LevelControl& gm() const { return *sim->manager(); }
};

SimOptions levelOptions(const std::string& code) {
    SimOptions o;
    o.level = code;
    return o;
}

// The move a hint line names: "hint: move the cake on (1, 1) to (2, 4) ...".
bool parseHint(const std::string& line, solver::Move& m) {
    return std::sscanf(line.c_str(), "hint: move the cake on (%d, %d) to (%d, %d)", &m.fromX, &m.fromY, &m.toX,
                       &m.toY) == 4;
}

TEST(Hint, PointsAtTheCakeThenTheTargetAndChangesNothing) {
    Watched w(levelOptions(kDay1));
    const std::string before = w.gm().levelCode();
    w.sim->key("H");
    ASSERT_EQ(w.hintLines(), (std::vector<std::string>{"hint: move the cake on (1, 1) to (2, 4) (1 move to win)"}));
    EXPECT_EQ(w.gm().levelCode(), before);
    EXPECT_EQ(w.gm().selection().picked(), (eng::Vec2{-1, -1}));
    eng::GameObject* hand = w.hand();
    ASSERT_NE(hand, nullptr);
    const eng::Vec3 pick = w.gm().gridObject(1, 1)->position(), target = w.gm().gridObject(2, 4)->position();
    EXPECT_FLOAT_EQ(hand->position().x, pick.x);
    EXPECT_FLOAT_EQ(hand->position().y, pick.y);
    // It blinks like the tutorial's hand.
    auto* h = hand->getComponent<dulcora::hint>();
    ASSERT_NE(h, nullptr);
    const bool first = h->hand_0->activeSelf();
    w.sim->wait(0.3);
    EXPECT_NE(h->hand_0->activeSelf(), first);
    EXPECT_NE(h->hand_1->activeSelf(), h->hand_0->activeSelf());

    // The tap lands on the cake under the hand; the hand moves on to the target.
    w.sim->tap(1, 1);
    EXPECT_EQ(w.gm().selection().picked(), (eng::Vec2{1, 1}));
    ASSERT_EQ(w.hand(), hand);
    EXPECT_FLOAT_EQ(hand->position().x, target.x);
    EXPECT_FLOAT_EQ(hand->position().y, target.y);
    w.sim->tap(2, 4);
    w.sim->frames(1);
    EXPECT_EQ(w.hand(), nullptr) << "the hand goes once the cake is sent";
    ASSERT_TRUE(dulcora::waitForRest(*w.sim, 10));
    w.sim->wait(2);
    EXPECT_TRUE(w.gm().levelFinished);
}

TEST(Hint, SaysSoInOneLineWhileTheBoardMovesOrNoWinIsLeft) {
    Watched moving(levelOptions(kDay1));
    moving.sim->tap(1, 1);
    moving.sim->tap(2, 4);  // on its way now
    moving.sim->key("H");
    EXPECT_EQ(moving.hintLines(),
              (std::vector<std::string>{"hint: the board is not settled yet; ask again when it is still"}));
    EXPECT_EQ(moving.hand(), nullptr);

    // Types 0 and 3 sit on two plates of 360 in all: no slice can ever move.
    Watched locked(levelOptions("0,0_0_0_0_180_0_0_180_0_0,0_0_3_5_180_0_0_180_0_0"));
    const std::string before = locked.gm().levelCode();
    locked.sim->key("H");
    EXPECT_EQ(locked.hintLines(),
              (std::vector<std::string>{"hint: no win is possible from here; press R to restart"}));
    EXPECT_EQ(locked.hand(), nullptr);
    EXPECT_EQ(locked.gm().levelCode(), before);
}

TEST(Hint, ABoardWithoutOrdersHasNothingToWin) {
    // 300 degrees of one type make no whole cake: no order, so no win either.
    Watched w(levelOptions("0,0_0_0_0_300_0_0_0_0_0"));
    w.sim->key("H");
    EXPECT_EQ(w.hintLines(), (std::vector<std::string>{"hint: this board has no orders, so there is nothing to win"}));
    EXPECT_EQ(w.hand(), nullptr);
}

// "N moves to win" is the fewest there are; a line the hint's search could not
// prove shortest is "at most" its length. Held against a search with more room,
// on days whose lines the hint's own search cannot prove shortest.
TEST(Hint, TheMovesToWinAreTheFewestOrSaidToBeAtMost) {
    for (int day : {10, 18, 26, 33}) {
        SCOPED_TRACE("day " + std::to_string(day));
        Watched w(levelOptions(dulcora::builtInLevelCodes().at(static_cast<std::size_t>(day - 1))));
        const solver::Board board(w.gm().rulesBoard());
        solver::SearchLimits deeper;
        deeper.maxStates = 1000000;
        const solver::SearchResult known = solver::solve(board, deeper);
        ASSERT_TRUE(known.won);
        w.sim->key("H");
        ASSERT_EQ(w.hintLines().size(), 1u);
        const std::string line = w.hintLines()[0];
        int said = 0;
        if (const auto at = line.find(" (at most "); at != std::string::npos) {
            ASSERT_EQ(std::sscanf(line.c_str() + at, " (at most %d move", &said), 1) << line;
            EXPECT_GE(said, known.lowerBound) << line;
            if (known.fewestProven) {
                EXPECT_GE(said, known.moves) << line;
            }
        } else {
            const auto open = line.rfind(" (");
            ASSERT_NE(open, std::string::npos) << line;
            ASSERT_EQ(std::sscanf(line.c_str() + open, " (%d move", &said), 1) << line;
            EXPECT_TRUE(known.fewestProven) << line << ": no search has proven any line shortest";
            EXPECT_EQ(said, known.moves) << line << ": the fewest proven is " << known.moves;
        }
    }
}

TEST(Hint, AskedTwiceShowsOneHand) {
    Watched w(levelOptions(kDay1));
    w.sim->key("H");
    w.sim->key("H");
    int hands = 0;
    for (eng::GameObject* o : w.sim->game().scene()->allObjects())
        if (o->name == "hint" && !o->destroyed()) ++hands;
    EXPECT_EQ(hands, 1);
    EXPECT_EQ(w.hintLines().size(), 2u);
}

// A new player's day 3, reached by winning days 1 and 2: each hint's move is
// played until the level is won, so every hint was part of a win.
TEST(Hint, OnDayThreeLeadsMoveByMoveToAWin) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("dulcora-hint-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    {
        SimOptions o;
        o.dataDir = dir.string();
        Watched w(o);
        auto toLevel = [&] {
            for (int i = 0; i < 600 && !(w.sim->manager() && w.sim->manager()->levelString.empty() &&
                                         w.sim->screen() == "game" && !w.gm().orders().list().empty());
                 ++i)
                w.sim->frames(1);
            w.sim->frames(1);
        };
        for (int day = 1; day <= 2; ++day) {
            toLevel();
            ASSERT_EQ(w.sim->session().progress.winNum, day - 1);
            dulcora::Replay r = dulcora::playToWin(*w.sim, w.sim->session().progress.levelCodes.at(static_cast<size_t>(w.sim->session().progress.targetLevel)),
                                                   "day " + std::to_string(day));
            ASSERT_TRUE(r.won) << r.failure;
            bool pressed = false;
            for (int i = 0; i < 600 && !(pressed = w.sim->button("next")); ++i) w.sim->frames(1);
            ASSERT_TRUE(pressed) << "no next button after day " << day;
        }
        toLevel();
        ASSERT_EQ(w.sim->session().progress.winNum, 2);
        ASSERT_EQ(w.sim->session().progress.targetLevel, 2);
        int moves = 0;
        while (!w.gm().levelFinished && moves < 20) {
            ASSERT_TRUE(dulcora::waitForRest(*w.sim, 30));
            if (w.gm().orders().served() == static_cast<int>(w.gm().orders().list().size())) break;  // the win is on its way
            w.log.clear();
            w.sim->key("H");
            const auto lines = w.hintLines();
            ASSERT_EQ(lines.size(), 1u);
            solver::Move m{};
            ASSERT_TRUE(parseHint(lines[0], m)) << lines[0] << " after " << moves << " moves: " << w.sim->state().dump();
            ASSERT_NE(w.hand(), nullptr) << "no hand on day 3";
            w.sim->tap(m.fromX, m.fromY);
            w.sim->tap(m.toX, m.toY);
            ++moves;
        }
        for (int i = 0; i < 600 && !w.gm().levelFinished; ++i) w.sim->frames(1);
        EXPECT_TRUE(w.gm().levelFinished) << "the hints did not lead to a win";
        EXPECT_EQ(moves, 3) << "day 3 is won in three moves at the fewest";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
