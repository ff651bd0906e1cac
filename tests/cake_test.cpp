// A cake on its own: slot arithmetic, layout and turning, wedges, states and looks.
#include <gtest/gtest.h>

#include <array>

#include "cake/Cake.h"
#include "engine/Game.h"
#include "overlays/SoundToggle.h"
#include "overlays/tutorial.h"
#include "progress/saveData.h"
#include "overlays/warning.h"
#include "scenes/LevelScreen.h"
#include "session/Session.h"

using namespace dulcora;

namespace {

// Gives each test its own game, showing an empty screen named "t" with one cake on it. The raw
// pointer refers to a component of that screen's scene, so it must not be used once another screen
// is loaded.
struct CakeTest : ::testing::Test {
    eng::Game game;
    Cake* cake = nullptr;
    void SetUp() override {
        game.registerScreen("t", [](eng::Scene&) {});
        game.loadScreenNow("t");
        cake = makeCake(*game.scene())->getComponent<Cake>();
    }
    // Writes the shift and the six totals straight into the cake, then has setupCake lay it out
    // from them. A test that changes a total afterwards has to ask for the new layout itself.
    void fill(float shift, std::array<float, 6> d) {
        cake->shiftDegree = shift;
        for (size_t k = 0; k < 6; ++k) cake->pieList[k]->pieTotalDegree = d[k];
        cake->setupCake();
    }
    // Angles are read back in positive form: a slot laid out at -60 is expected here as 300.
    float rot(int k) { return cake->pieList[static_cast<size_t>(k)]->rotation(); }
};

}  // namespace

TEST_F(CakeTest, TotalsSingleTypeAndContentsCode) {
    // The code is the six totals written one after another without padding or separators: 120, 0,
    // 0, 60, 0, 0 gives "120" "0" "0" "60" "0" "0", that is "120006000". A cake counts as alone
    // with exactly one non-zero slot, so the empty cake does not.
    struct Case { std::array<float, 6> d; float total; bool alone; const char* code; };
    const Case cases[] = {
        {{240, 0, 0, 0, 0, 0}, 240, true, "24000000"},
        {{120, 0, 0, 60, 0, 0}, 180, false, "120006000"},
        {{0, 0, 0, 0, 0, 0}, 0, false, "000000"},
        {{60, 60, 60, 60, 60, 60}, 360, false, "606060606060"},
        {{0, 0, 0, 0, 0, 360}, 360, true, "00000360"},
    };
    for (const Case& c : cases) {
        fill(0, c.d);
        EXPECT_EQ(cake->totalPieAngle(), c.total);
        EXPECT_EQ(cake->isAlone(), c.alone);
        EXPECT_EQ(cake->cakeAngleCode(), c.code);
    }
}

TEST_F(CakeTest, SlotsFollowEachOtherAroundThePlateAndTurnWithoutGaps) {
    // A slot starts at the shift minus the totals of all slots before it. Slot 1 starts at 60 -
    // 120 = -60. Being empty it takes no room, so slot 2 starts there too, and slot 3 follows at
    // -60 - 60 = -120.
    fill(60, {120, 0, 60, 0, 0, 0});
    EXPECT_NEAR(rot(0), 60, 1e-4);
    EXPECT_NEAR(rot(1), 300, 1e-4);  // -60
    EXPECT_NEAR(rot(2), 300, 1e-4);
    EXPECT_NEAR(rot(3), 240, 1e-4);  // -120
    // Receiving 120 into slot 0 opens an arc: the later slots turn by -120 in 0.5 s.
    cake->checkShiftBeforeMerge(0, 120);
    // Runs past the 0.5 s turn, so the angles below are final ones.
    game.advance(0.6);
    // The receiving slot keeps its start. Those after it make room: slot 2 goes from 300 to 300 -
    // 120 = 180, and slot 5 from 240 to 120.
    EXPECT_NEAR(rot(0), 60, 1e-4);
    EXPECT_NEAR(rot(2), 180, 1e-4);
    EXPECT_NEAR(rot(5), 120, 1e-4);
    // Giving slot 2's 60 away instead closes up behind it, after 0.3 s, over 0.3 s.
    fill(60, {120, 0, 60, 0, 0, 0});
    // The giver's total is already 0 when the turn is asked for, so the amount that left has to be
    // passed separately as the 60 below.
    cake->pieList[2]->pieTotalDegree = 0;
    cake->updateCake();
    cake->checkShiftWhileMerge(2, 60);
    // Still inside the 0.3 s wait, so slot 3 must not have moved. The next 0.4 s bring the time to
    // 0.65 s, past the end of the turn at 0.6 s.
    game.advance(0.25);
    EXPECT_NEAR(rot(3), 240, 1e-4);
    game.advance(0.4);
    // Slot 3 turns back by the 60 that left, 240 + 60 = 300, and so meets the emptied slot 2,
    // which stays put.
    EXPECT_NEAR(rot(3), 300, 1e-4);
    EXPECT_NEAR(rot(2), 300, 1e-4);
    // -60 and 300 are one place.
    fill(-60, {60, 0, 0, 0, 0, 0});
    EXPECT_NEAR(rot(0), 300, 1e-4);
}

TEST_F(CakeTest, ASlotShowsOneWedgePerSixtyDegrees) {
    struct Case { float degrees; int wedges; };
    // Only whole sixties count, rounded down: 59 shows nothing and 60 shows the first wedge.
    for (Case c : {Case{0, 0}, Case{59, 0}, Case{60, 1}, Case{180, 3}, Case{360, 6}}) {
        fill(0, {c.degrees, 0, 0, 0, 0, 0});
        EXPECT_EQ(cake->pieList[0]->visibleWedges(), c.wedges) << c.degrees;
        // The visible wedges must be the lowest-numbered ones without a gap. With 180 degrees,
        // wedges 0 to 2 are on and 3 to 5 are off.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(cake->pieList[0]->wedge(k)->activeSelf(), k < c.wedges) << c.degrees << " wedge " << k;
    }
}

TEST_F(CakeTest, TheFullLookClosesTheCutsExceptForTheSixthType) {
    // One cake serves all six types in turn, so whatever a pass leaves behind is still there in
    // the next.
    for (int type = 0; type < 6; ++type) {
        std::array<float, 6> d{};
        d[static_cast<size_t>(type)] = 360;
        fill(0, d);
        Pie* p = cake->pieList[static_cast<size_t>(type)];
        // In the first pass this wedge is among those checked, so the zero found there afterwards
        // has to come from makeFull.
        cake->pieList[0]->wedge(5)->editVisual().fillet = Pie::kWedgeFillet;
        cake->makeFull(type);
        EXPECT_EQ(cake->isFullIndex, type);
        for (int k = 0; k < 6; ++k) {
            if (type == 5) {
                EXPECT_EQ(p->wedge(k)->visual().fillet, Pie::kWedgeFillet);
            } else {
                EXPECT_EQ(p->wedge(k)->visual().fillet, 0) << "type " << type << " wedge " << k;
            }
        }
        // This type's wedges carry a child shape that must close up as well. At 60 degrees, uncut
        // and without a turn of its own, six of them fill the whole circle.
        if (type == 4) {
            eng::GameObject* inner = p->wedge(3)->child(0);
            EXPECT_EQ(inner->visual().fillet, 0);
            EXPECT_EQ(inner->visual().angle, 60);
            EXPECT_EQ(inner->localEuler(), (eng::Vec3{0, 0, 0}));
        }
        // Cleared by hand, so that the next type does not start on a cake still marked full.
        cake->isFullIndex = -1;
    }
}

TEST_F(CakeTest, StatesAnswerTheirQueries) {
    // Expected answers for each state: only idle can be selected; idle, selected and waitingMerge
    // can merge; idle and waitingMerge count as still waiting.
    struct Case { Cake::CakeSituation s; bool select, merge, waiting; };
    const Case cases[] = {
        {Cake::idle, true, true, true},          {Cake::selected, false, true, false},
        {Cake::merging, false, false, false},    {Cake::moving, false, false, false},
        {Cake::empty, false, false, false},      {Cake::delivered, false, false, false},
        {Cake::waitingMerge, false, true, true},
    };
    for (const Case& c : cases) {
        // The state is assigned directly instead of through the make functions, so the queries are
        // tested without the animations those start.
        cake->situation = c.s;
        // Needed on each pass, because the end of the previous one left the cake marked full,
        // which would turn every merge answer to false.
        cake->isFullIndex = -1;
        EXPECT_EQ(cake->isSelectionAvailable(), c.select) << Cake::situationName(c.s);
        EXPECT_EQ(cake->isMergeAvailable(), c.merge) << Cake::situationName(c.s);
        EXPECT_EQ(cake->isStillWaiting(), c.waiting) << Cake::situationName(c.s);
        cake->isFullIndex = 2;  // a full cake never merges, whatever its state
        EXPECT_FALSE(cake->isMergeAvailable());
    }
}

TEST_F(CakeTest, BeatingStopsWhereItIsUnlessTheStateResetsThePlate) {
    fill(0, {360, 0, 0, 0, 0, 0});
    cake->makeSelected();
    // Long enough for the beat to have visibly enlarged the plate, which the check below confirms
    // before the stop is tested.
    game.advance(0.15);
    const float pulsing = cake->dish->localScale().x;
    EXPECT_GT(pulsing, 1.01f);
    cake->makeDelivered();
    // Time has to pass here: a beat that was still running would change the scale within these 0.2
    // s.
    game.advance(0.2);
    EXPECT_FLOAT_EQ(cake->dish->localScale().x, pulsing);  // stopped, not reset
    // The line may be missing altogether. The null test comes first, so both no line and a hidden
    // one pass.
    EXPECT_FALSE(cake->line && cake->line->activeSelf());
    cake->makeSelected();
    game.advance(0.1);
    cake->makeMerging();
    // Read without advancing the game, so the reset must happen inside makeMerging and not through
    // a tween.
    EXPECT_EQ(cake->dish->localScale(), (eng::Vec3{1, 1, 1}));
}

TEST_F(CakeTest, MarkersShowTheWayToTheReceiver) {
    // The offset is this cake's place relative to the receiver, so the marker points the opposite
    // way: at dx = -1 the receiver lies to the right. The member pointer lets each row name the
    // field that should light up.
    struct Case { int dx, dy; eng::GameObject* Cake::*shown; };
    const Case cases[] = {{-1, 0, &Cake::right}, {1, 0, &Cake::left}, {0, -1, &Cake::down}, {0, 1, &Cake::up}};
    for (const Case& c : cases) {
        // Starts each case with no marker lit, so one left from the case before cannot be mistaken
        // for this one's.
        cake->hideMergeDir();
        cake->showMergeDir(c.dx, c.dy);
        for (auto m : {&Cake::up, &Cake::right, &Cake::down, &Cake::left})
            EXPECT_EQ((cake->*m)->activeSelf(), m == c.shown) << c.dx << "," << c.dy;
    }
    cake->hideMergeDir();
    // Neither a diagonal nor a zero offset names one of the four directions, so nothing may light
    // up.
    cake->showMergeDir(1, 1);
    cake->showMergeDir(0, 0);
    for (auto m : {&Cake::up, &Cake::right, &Cake::down, &Cake::left}) EXPECT_FALSE((cake->*m)->activeSelf());
}

TEST_F(CakeTest, AnEmptiedCakeShrinksItsPlate) {
    fill(0, {0, 0, 0, 0, 0, 0});
    cake->makeEmpty();
    EXPECT_EQ(cake->situation, Cake::empty);
    game.advance(0.6);
    EXPECT_NEAR(cake->dish->localScale().x, 0, 1e-5);
    // Emptying hides the cake through the plate's scale. The pies' own objects stay active and
    // need no switching back on.
    for (Pie* p : cake->pieList) EXPECT_TRUE(p->gameObject()->activeSelf());
}

TEST(Hints, BlinkJumpAndGo) {
    eng::Game game;
    game.registerScreen("t", [](eng::Scene&) {});
    game.loadScreenNow("t");
    eng::Scene& s = *game.scene();
    eng::GameObject* root = s.createObject("tutorial");
    // Switched off before the component is added, because blinking starts on activation and needs
    // both hands to be assigned by then.
    root->setActive(false);
    auto* t = root->addComponent<tutorial>();
    t->hand_0 = s.createObject("hand_0", root);
    t->hand_1 = s.createObject("hand_1", root);
    t->p_1 = s.createObject("p_1");
    t->p_1->setLocalPosition({2, 3, 0});
    root->setActive(true);  // starts blinking
    EXPECT_TRUE(t->hand_0->activeSelf());
    EXPECT_FALSE(t->hand_1->activeSelf());
    // Each 0.3 s step crosses one change of hands, so the second step brings the first hand back.
    game.advance(0.3);
    EXPECT_FALSE(t->hand_0->activeSelf());
    EXPECT_TRUE(t->hand_1->activeSelf());
    game.advance(0.3);
    EXPECT_TRUE(t->hand_0->activeSelf());
    t->step_1();
    // The repeated call must change nothing: the hint still stands on p_1.
    t->step_1();
    EXPECT_EQ(root->position(), (eng::Vec3{2, 3, 0}));
    t->step_2();
    EXPECT_TRUE(root->destroyed());
    EXPECT_FALSE(tutorial::present(t));
    // The blinking routine must end with its object; one left pending would go on working with
    // destroyed hands.
    EXPECT_EQ(s.routines().pendingCount(), 0u);
}

TEST(Warning, ShowsForASecondAndASecondWarningMovesIt) {
    eng::Game game;
    game.registerScreen("t", [](eng::Scene&) {});
    game.loadScreenNow("t");
    eng::GameObject* sign = game.scene()->createObject("warning");
    auto* w = sign->addComponent<warning>();
    // Hidden beforehand, so it must be playWarning itself that shows the sign.
    sign->setActive(false);
    w->playWarning({1, 2, 0});
    EXPECT_TRUE(sign->activeSelf());
    game.advance(0.5);
    w->playWarning({3, 4, 0});
    EXPECT_EQ(sign->position(), (eng::Vec3{3, 4, 0}));
    game.advance(0.55);  // the first wobble's end hides it
    EXPECT_FALSE(sign->activeSelf());
}

// Refusals quicker than the wobble: each wobble starts from the sign's own
// size, so the sign never creeps (after two dozen it once stood upside down).
TEST(Warning, QuickRefusalsEachWobbleFromTheSignsOwnSize) {
    eng::Game game;
    game.registerScreen("t", [](eng::Scene&) {});
    game.loadScreenNow("t");
    eng::GameObject* sign = game.scene()->createObject("warning");
    // The sides differ from each other and from 1, so a wobble that started from or returned to a
    // plain scale of 1 would be noticed.
    const eng::Vec3 rest{1.2f, 0.9f, 1};
    sign->setLocalScale(rest);
    auto* w = sign->addComponent<warning>();
    sign->setActive(false);
    // How long a lone warning shows.
    auto shownFor = [&] {
        // Measures from the moment of the call until the sign hides. The 2 s limit ends the loop
        // if it never does.
        const double from = game.time();
        while (sign->activeSelf() && game.time() < from + 2) game.step();
        return game.time() - from;
    };
    const double first = game.time();
    double hiddenAfter = -1;
    for (int k = 0; k < 24; ++k) {
        w->playWarning({static_cast<float>(k % 4), 2, 0});
        for (int f = 0; f < 3; ++f) {
            game.step();
            // Keeps just the first moment of hiding; later refusals show the sign again and must
            // not overwrite it. The -1 means not hidden yet.
            if (hiddenAfter < 0 && !sign->activeSelf()) hiddenAfter = game.time() - first;
            // The wobble is in height alone: x must stay exact, while y may stray from rest by up
            // to 0.2. A size creeping from one refusal to the next would leave that band.
            EXPECT_EQ(sign->localScale().x, rest.x) << "refusal " << k;
            EXPECT_NEAR(sign->localScale().y, rest.y, 0.2f + 1e-4f) << "refusal " << k;
        }
    }
    // Lets the last refusal's wobble run out, after which the scale must be restored exactly, not
    // nearly.
    game.advance(1.1);
    EXPECT_EQ(sign->localScale(), rest);
    // Shown again later, it wobbles about the same size, and the first wobble of
    // the quick ones hid the sign when a lone one does, to the frame.
    w->playWarning({0, 0, 0});
    game.advance(0.3);
    EXPECT_NEAR(sign->localScale().y, rest.y, 0.2f + 1e-4f);
    // The 0.3 s already played plus what is left give the whole time a lone warning shows.
    const double lone = 0.3 + shownFor();
    EXPECT_NEAR(hiddenAfter, lone, 1e-9);
    EXPECT_EQ(sign->localScale(), rest);
}

TEST(SoundSwitch, TurnsMusicAndEffectsTogetherAndSavesThem) {
    // Declared before the game that is built on it, so it is destroyed after the game.
    Session session;
    session.progress.useMemoryOnly();
    saveData& progress = session.progress;
    std::vector<bool> heard;  // the flags as a listener finds them when told
    // Records what the flags say at the moment of the call. A notice sent before the flags change
    // would record the old values.
    session.soundSwitched.subscribe([&] { heard.push_back(progress.musicEnabled && progress.fxEnabled); });
    eng::Game game(session);
    game.registerScreen("t", [](eng::Scene&) {});
    game.loadScreenNow("t");
    eng::GameObject* o = addSoundToggle(*game.scene(), session, {0, 0, 0});
    EXPECT_EQ(o->visual().picture, "ui/sound_on");
    // From music on and effects off, a press must silence both. Flipping each flag separately
    // would turn the effects on instead.
    progress.fxEnabled = false;  // one of them on still counts as on
    o->getComponent<eng::Button>()->press();
    EXPECT_FALSE(progress.musicEnabled);
    EXPECT_FALSE(progress.fxEnabled);
    EXPECT_EQ(o->visual().picture, "ui/sound_off");
    o->getComponent<eng::Button>()->press();
    EXPECT_TRUE(progress.musicEnabled && progress.fxEnabled);
    // Exactly one notice per press: off after the first, on after the second.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}
