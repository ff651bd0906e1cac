// Orders, customers, delivery and the end of a level, played through the frame tick.
#include <gtest/gtest.h>

#include <memory>

#include "cake/Cake.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "host/SimDriver.h"
#include "interaction/Selection.h"
#include "level/LevelControl.h"
#include "orders/OrderList.h"
#include "orders/customer.h"
#include "orders/troy.h"
#include "progress/saveData.h"
#include "services/Services.h"

using namespace dulcora;

namespace {

struct Calls {
    std::vector<std::string> lines;
};

struct RecordingAnalytics : GameAnalyticsClient {
    std::shared_ptr<Calls> calls;
    const saveData* progress;
    RecordingAnalytics(std::shared_ptr<Calls> c, const saveData* p) : calls(std::move(c)), progress(p) {}
    void initialise(const std::string&) override {}
    void addProgressionEvent(ProgressionStatus s, const std::string& env, const std::string& stage) override {
        calls->lines.push_back("progression " + std::to_string(static_cast<int>(s)) + " " + env + " " + stage +
                               " winNum=" + std::to_string(progress->winNum));
    }
};

struct RecordingKit : AnalyticsKit {
    std::shared_ptr<Calls> calls;
    explicit RecordingKit(std::shared_ptr<Calls> c) : calls(std::move(c)) {}
    void gameStarted() override { calls->lines.push_back("gameStarted"); }
    void hideDebugOverlay() override {}
    void levelStart(int level, int attempt, OptionalNumber, const OptionalTexts&, const OptionalText&,
                    const OptionalText&, const OptionalRecord&, OptionalFlag) override {
        calls->lines.push_back("start " + std::to_string(level) + " " + std::to_string(attempt));
    }
    void levelRestart(int level, int attempt, OptionalNumber, const OptionalTexts&, const OptionalText&,
                      const OptionalText&, const OptionalRecord&) override {
        calls->lines.push_back("restart " + std::to_string(level) + " " + std::to_string(attempt));
    }
    void levelComplete(int level, int attempt, OptionalNumber, OptionalNumber, const OptionalTexts&,
                       const OptionalText&, const OptionalText&, const OptionalRecord&, OptionalFlag) override {
        calls->lines.push_back("complete " + std::to_string(level) + " " + std::to_string(attempt));
    }
};

// Per-type totals 720, 0, 360, 0, 0, 1080.
const char* kSixOrders =
    "0,0_0_0_0_300_0_0_0_0_0,0_0_1_0_300_0_0_0_0_0,0_0_2_0_120_0_0_0_0_0,0_0_3_0_0_0_360_0_0_0,"
    "0_0_0_2_0_0_0_0_0_300,0_0_1_2_0_0_0_0_0_300,0_0_2_2_0_0_0_0_0_300,0_0_3_2_0_0_0_0_0_180";

struct Level {
    SimDriver sim;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    explicit Level(const std::string& code, bool shuffle = false, uint64_t seed = 1) : sim(options(code, shuffle, seed)) {
        sim.session().services.installGameAnalytics(std::make_shared<RecordingAnalytics>(calls, &sim.session().progress));
        sim.session().services.installAnalyticsKit(std::make_shared<RecordingKit>(calls));
    }
    static SimOptions options(const std::string& code, bool shuffle, uint64_t seed) {
        SimOptions o;
        o.level = code;
        o.shuffle = shuffle;
        o.seed = seed;
        return o;
    }
    LevelControl& gm() { return *sim.manager(); }
    Cake* child(int i) { return gm().cakes()[static_cast<size_t>(i)]; }
    customer* cust(int i) { return gm().customerAt(i); }
};

}  // namespace

TEST(Orders, WholeCakesOfEachTypeBecomeOrders) {
    struct Case { int degree; size_t orders; };
    for (Case c : {Case{359, 0}, Case{360, 1}, Case{719, 1}, Case{720, 2}, Case{1079, 2}}) {
        Level l("0");
        l.gm().orders().list().clear();
        l.gm().addTask(c.degree, 3);
        EXPECT_EQ(l.gm().orders().list(), std::vector<int>(c.orders, 3)) << c.degree;
    }
    // Totals 720, 0, 360, 0, 0, 1080 in pie-type order, unshuffled.
    Level l(kSixOrders);
    EXPECT_EQ(l.gm().orders().list(), (std::vector<int>{0, 0, 2, 5, 5, 5}));
    EXPECT_EQ(l.gm().orders().current(), 0);
    EXPECT_EQ(l.gm().orders().next(), 0);
}

TEST(Orders, ALevelWithoutWholeCakesSaysWhyItCannotBeWon) {
    Level l("0,0_0_0_0_300_0_0_0_0_0");
    EXPECT_TRUE(l.gm().orders().list().empty());
    EXPECT_EQ(l.gm().orders().current(), -1);
    EXPECT_TRUE(l.sim.session().log.contains(
        "level set-up: no pie type adds up to 360 degrees, so there are no orders and this level cannot be won"));
    EXPECT_EQ(l.gm().customerContainer->childCount(), 0);
}

TEST(Customers, QueueInAColumnWithThreeDifferentFacesInARow) {
    // Six orders: six customers, 4 units apart above the container.
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) {
        Level l(kSixOrders, true, seed);
        LevelControl& gm = l.gm();
        ASSERT_EQ(gm.customerContainer->childCount(), 6);
        std::vector<int> faces;
        for (int i = 0; i < 6; ++i) {
            eng::GameObject* o = gm.customerContainer->child(i);
            EXPECT_EQ(o->name, "customer_" + std::to_string(i));
            EXPECT_NEAR(o->localPosition().y, 4.0f * static_cast<float>(i + 1), 1e-4);  // before the first walk
            EXPECT_EQ(l.cust(i)->orderIndex, gm.orders().list()[static_cast<size_t>(i)]);
            faces.push_back(l.cust(i)->characterIndex);
        }
        for (size_t i = 2; i < faces.size(); ++i) {
            EXPECT_NE(faces[i], faces[i - 1]);
            EXPECT_NE(faces[i], faces[i - 2]);
        }
        // The faces are drawn first, then the shuffle: replaying the draws gives both.
        eng::Random replay;
        replay.seed(seed);
        std::vector<int> drawn;
        while (drawn.size() < 6) {
            int c = replay.range(0, 5);
            size_t k = drawn.size();
            if ((k >= 1 && c == drawn[k - 1]) || (k >= 2 && c == drawn[k - 2])) continue;
            drawn.push_back(c);
        }
        std::vector<int> orders{0, 0, 2, 5, 5, 5};
        for (int k = 0; k < 6; ++k) std::swap(orders[static_cast<size_t>(k)], orders[static_cast<size_t>(replay.range(k, 6))]);
        EXPECT_EQ(faces, drawn) << seed;
        EXPECT_EQ(gm.orders().list(), orders) << seed;
    }
}

TEST(Customers, WalkUpGreetAndLeave) {
    // One whole cake ready from the start: served the moment its customer arrives.
    Level l("0,0_0_0_0_360_0_0_0_0_0,0_0_2_2_0_60_0_0_0_0");
    customer* c = l.cust(0);
    EXPECT_EQ(c->cSituation, customer::walking);
    EXPECT_FALSE(c->speech->activeSelf());
    l.sim.frames(59);
    EXPECT_EQ(c->cSituation, customer::walking);
    l.sim.frames(1);  // 1 s: at the counter, bubble up, greeting, and the cake sets off
    EXPECT_NEAR(c->gameObject()->localPosition().y, 0, 1e-4);
    EXPECT_EQ(l.child(0)->situation, Cake::delivered);
    ASSERT_GE(c->control->history().size(), 2u);
    EXPECT_EQ(c->control->history()[0], "walk");
    EXPECT_EQ(c->control->history()[1].rfind("hello_", 0), 0u);
    l.sim.wait(0.5);  // landing: the customer is served and leaves along its local x
    EXPECT_EQ(c->cSituation, customer::success);
    EXPECT_FALSE(c->speech->activeSelf());
    EXPECT_EQ(l.gm().orders().served(), 1);
    EXPECT_FALSE(l.child(0)->gameObject()->activeSelf());
    EXPECT_EQ(l.gm().cakeObject(0, 0), nullptr);
    l.sim.wait(1.2);
    EXPECT_NEAR(c->gameObject()->localEulerAngles().z, 270, 1e-3);  // turned by -90
    EXPECT_LT(c->gameObject()->localPosition().x, 0);
}

TEST(Delivery, TheLaterOfTwoFullCakesGoesAndTheOtherWaitsForItsOrder) {
    // Two whole cakes of type 1, one order of type 1, one of type 0 still to be made.
    Level l("0,0_0_0_0_360_0_0_0_0_0,0_0_2_0_0_360_0_0_0_0,0_0_0_3_0_360_0_0_0_0");
    LevelControl& gm = l.gm();
    // Orders by type, unshuffled: 0, 1, 1.
    ASSERT_EQ(gm.orders().list(), (std::vector<int>{0, 1, 1}));
    l.sim.wait(1.05);
    EXPECT_EQ(l.child(0)->situation, Cake::delivered);
    EXPECT_EQ(l.child(1)->isFullIndex, 1);  // marked full, waiting
    EXPECT_EQ(l.child(2)->isFullIndex, 1);
    l.sim.wait(0.5);  // first landing; the next order's cake is already there
    EXPECT_EQ(l.cust(0)->control->state(), "walk");  // no celebration: another is ready
    l.sim.wait(1.2);  // the next customer walks up at once and is served by the later cake
    EXPECT_EQ(l.child(2)->situation, Cake::delivered);
    EXPECT_EQ(l.child(1)->situation, Cake::idle);
    EXPECT_EQ(gm.orders().served(), 1);
    l.sim.wait(0.5);
    EXPECT_EQ(gm.orders().served(), 2);
    l.sim.wait(1.6);
    EXPECT_EQ(l.child(1)->situation, Cake::delivered);
}

TEST(Delivery, EachOrderIsServedExactlyOnce) {
    // Two whole cakes of type 0 and only one order for them: one goes, one stays.
    Level l("0,0_0_0_0_360_0_0_0_0_0,0_0_2_0_360_0_0_0_0_0,0_0_0_3_0_300_0_0_0_0,0_0_2_3_0_60_0_0_0_0");
    LevelControl& gm = l.gm();
    ASSERT_EQ(gm.orders().list(), (std::vector<int>{0, 0, 1}));
    l.sim.wait(1.05);
    EXPECT_EQ(l.child(1)->situation, Cake::delivered);
    // While that cake is in flight, a board check runs again (a move ending, say).
    gm.checkTask();
    gm.checkTask();
    EXPECT_EQ(l.child(0)->situation, Cake::idle);
    l.sim.wait(0.5);
    EXPECT_EQ(gm.orders().served(), 1);
    l.sim.wait(1.2);
    EXPECT_EQ(gm.orders().served(), 1);
    EXPECT_EQ(l.child(0)->situation, Cake::delivered);  // for the second order, when its customer came
    l.sim.wait(0.6);
    EXPECT_EQ(gm.orders().served(), 2);
}

TEST(Delivery, ACakeFullWhileItsCustomerWalksInGoesAtOnce) {
    // C (two types) is sent next to P and gives it the last slice: one slice takes 0.6 s.
    Level l("0,0_0_0_0_300_0_0_0_0_0,0_0_0_2_60_60_0_0_0_0");
    Cake* p = l.child(0);
    customer* c = l.cust(0);
    l.sim.tap(0, 2);
    l.sim.tap(0, 1);
    while (p->situation != Cake::delivered && l.sim.game().time() < 2) l.sim.frames(1);
    EXPECT_EQ(p->situation, Cake::delivered);
    EXPECT_LT(l.sim.game().time(), 1.0);
    EXPECT_EQ(c->cSituation, customer::walking);  // still on its way to the counter
    l.sim.wait(1.0);
    EXPECT_EQ(l.gm().orders().served(), 1);
    EXPECT_EQ(c->cSituation, customer::success);
}

TEST(Delivery, ServedWhileStillWalkingInTheCustomerLeavesFromWhereItStands) {
    Level l("0,0_0_0_0_360_0_0_0_0_0");
    customer* c = l.cust(0);
    l.sim.wait(0.4);
    const float y = c->gameObject()->localPosition().y;
    ASSERT_GT(y, 1.0f);
    // A cake lands early (as after a fast delivery): the walk-in stops where it is.
    l.gm().checkTask();
    l.sim.wait(0.5);
    EXPECT_EQ(c->cSituation, customer::success);
    const float stopped = c->gameObject()->localPosition().y;
    l.sim.wait(1.0);
    EXPECT_FLOAT_EQ(c->gameObject()->localPosition().y, stopped);
    EXPECT_GT(stopped, 0.1f);  // never reached the counter at 0
}

TEST(LevelEnd, AWinIsReportedThenSavedAndTheMenuFollowsTwoSecondsLater) {
    Level l("0,0_0_0_0_360_0_0_0_0_0");
    l.sim.session().progress.targetLevel = 0;  // as when the menu opened it from the table
    l.sim.wait(1.5);  // arrives at 1 s, lands at 1.5 s
    l.sim.frames(1);
    LevelControl& gm = l.gm();
    ASSERT_TRUE(gm.levelFinished);
    EXPECT_EQ(l.sim.session().progress.winNum, 1);
    EXPECT_EQ(l.sim.session().progress.realScore, 1);
    EXPECT_EQ(l.calls->lines, (std::vector<std::string>{"progression 1 Level_Complete level1 winNum=0", "complete 1 1"}));
    EXPECT_FALSE(gm.refreshButton->gameObject()->activeSelf());
    const double won = l.sim.game().time();
    l.sim.tap(0, 1);  // input stops after a win
    EXPECT_EQ(gm.selection().picked(), (eng::Vec2{-1, -1}));
    while (l.sim.screen() == "game" && l.sim.game().time() < won + 3) l.sim.frames(1);
    EXPECT_EQ(l.sim.screen(), "_menu");
    EXPECT_NEAR(l.sim.game().time() - won, 2.0, 0.05);
}

// A level given on its own (no table position) is played again after its win:
// it keeps no progress, so it stays on its day and the campaign's day 2 never
// follows from it.
TEST(LevelEnd, ALevelOfItsOwnStartsAgainTwoSecondsAfterItsWin) {
    const std::string code = "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0";
    Level l(code);
    ASSERT_EQ(l.sim.session().progress.targetLevel, -1);
    l.sim.tap(1, 1);
    l.sim.tap(1, 3);
    const double until = l.sim.game().time() + 10;
    while (!l.gm().levelFinished && l.sim.game().time() < until) l.sim.frames(1);
    ASSERT_TRUE(l.gm().levelFinished);
    const double won = l.sim.game().time();
    // The new screen's controller has not won anything.
    while (l.sim.manager() && l.sim.manager()->levelFinished && l.sim.game().time() < won + 3) l.sim.frames(1);
    EXPECT_NEAR(l.sim.game().time() - won, 2.0, 0.05);
    ASSERT_EQ(l.sim.screen(), "game");
    l.sim.frames(1);  // the set-up
    EXPECT_EQ(l.gm().levelCode(), code);
    EXPECT_FALSE(l.gm().levelFinished);
    EXPECT_EQ(l.gm().orders().served(), 0);
    EXPECT_EQ(l.sim.session().progress.targetLevel, -1);
    EXPECT_EQ(l.sim.session().progress.winNum, 0);
    EXPECT_EQ(l.gm().txt->visual().text, "天 1");
}

TEST(LevelEnd, ARestartReportsAFailureAndPlaysTheSameLevelAgain) {
    const std::string code = "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0";
    Level l(code);
    l.sim.session().progress.winNum = 4;  // day 5
    l.sim.tap(1, 1);
    l.sim.tap(1, 2);
    l.sim.key("R");
    EXPECT_EQ(l.calls->lines, (std::vector<std::string>{"progression 2 Level_Fail level5 winNum=4", "restart 5 0"}));
    EXPECT_EQ(l.sim.session().progress.winNum, 4);
    ASSERT_EQ(l.sim.screen(), "game");
    l.sim.frames(1);
    EXPECT_EQ(l.sim.code(), code);  // rebuilt from the start
    EXPECT_EQ(l.gm().txt->visual().text, "天 5");
    EXPECT_FALSE(l.gm().refreshButton->gameObject()->activeSelf());
}

TEST(StepTray, FillsADotForEveryOrderServed) {
    struct Case { const char* code; int places; };
    const Case cases[] = {{"0,0_0_0_0_360_0_0_0_0_0", 1},
                          {"0,0_0_0_0_360_0_0_0_0_0,0_0_2_0_0_360_0_0_0_0,0_0_0_3_0_360_0_0_0_0", 3}};
    for (const Case& c : cases) {
        Level l(c.code);
        auto* tray = l.sim.game().scene()->findComponent<troy>();
        ASSERT_NE(tray, nullptr);
        EXPECT_EQ(tray->totalStepNum, c.places);
        EXPECT_EQ(tray->currentStepNum, 0);
        EXPECT_EQ(tray->bg->child(1)->activeSelf(), c.places > 1);
        int last = 0;
        std::vector<Cake*> handed;
        while (l.sim.screen() == "game" && l.gm().orders().served() < static_cast<int>(l.gm().orders().list().size())) {
            l.sim.frames(1);
            if (l.gm().orders().served() != last) {
                last = l.gm().orders().served();
                for (Cake* k : l.gm().cakes())
                    if (!k->gameObject()->activeSelf() && std::find(handed.begin(), handed.end(), k) == handed.end())
                        handed.push_back(k);
                l.sim.frames(1);
                EXPECT_EQ(tray->currentStepNum, std::min(last, c.places));
                EXPECT_TRUE(tray->white->child(last - 1)->activeSelf());
                // The tray remembers the cell of the cake just handed over.
                EXPECT_EQ(tray->xGrid, handed.back()->xGrid);
                EXPECT_EQ(tray->yGrid, handed.back()->yGrid);
            }
        }
        EXPECT_EQ(last, static_cast<int>(l.gm().orders().list().size()));
    }
}
