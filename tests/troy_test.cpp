// The step tray: dots that fill step by step, and a shadow held in place
// against the tray's movement along z.
#include "orders/troy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Game.h"
#include "engine/Log.h"

namespace dulcora {
namespace {

// A tray with three places 3 units apart, child 2 at the high end.
struct Tray {
    // The screen builder runs inside loadScreenNow and fills the pointers declared below. It
    // captures the constructor's arguments by reference, so the screen has to be loaded before the
    // constructor returns. The step that follows must run before a test looks at the rows, because
    // the places are hidden and the rows shifted when the tray starts.
    explicit Tray(int totalSteps, eng::Vec3 trayScale = {1, 1, 1}, eng::Vec3 trayEuler = {0, 0, 0}) {
        game.registerScreen("tray", [&](eng::Scene& s) {
            root = s.createObject("troy");
            root->setLocalPosition({1, 2, 0.5f});
            root->setLocalScale(trayScale);
            root->setLocalEuler(trayEuler);
            shadow = s.createObject("shadow", root);
            shadow->setLocalPosition({0, -0.4f, 0.2f});
            bg = row(s, "bg");
            white = row(s, "white");
            tray = root->addComponent<troy>();
            tray->totalStepNum = totalSteps;
            tray->shadow = shadow;
            tray->bg = bg;
            tray->white = white;
        });
        game.loadScreenNow("tray");
        game.step();  // the tray starts
    }
    eng::GameObject* row(eng::Scene& s, const std::string& name) {
        eng::GameObject* r = s.createObject(name, root);
        // i = 0, 1, 2 gives x = -3, 0, 3, so a full row is centred on its own origin. Child order
        // matters: the tests read dots by index.
        for (int i = 0; i < 3; ++i) s.createObject(name + std::to_string(i), r)->setLocalPosition({-3.0f + 3.0f * static_cast<float>(i), 0, 0});
        return r;
    }
    // Reads each dot's own active flag, in child order, so the answer does not depend on whether
    // the row or the tray above it is active.
    std::vector<bool> shown(eng::GameObject* r) const {
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i) out.push_back(r->child(i)->activeSelf());
        return out;
    }

    // Holds the scene that the pointers below lead into, so they are good only as long as this
    // Tray lives.
    eng::Game game;
    eng::GameObject* root = nullptr;
    eng::GameObject* shadow = nullptr;
    eng::GameObject* bg = nullptr;
    eng::GameObject* white = nullptr;
    troy* tray = nullptr;
};

using Dots = std::vector<bool>;

// What one step count must give: the bg places left after the start, the local x that both rows
// are moved to, and the white dots after each step.
struct StartCase {
    int totalSteps;
    Dots places;
    float shift;
    // Dots shown after one, two, three and four steps.
    std::vector<Dots> afterSteps;
};

// The shift brings the mean of the places left back to the tray's middle. With two steps the
// places at -3 and 0 stay, their mean is -1.5, and the rows move by +1.5. With one step only -3
// stays, so they move by +3.
TEST(Troy, StartKeepsThePlacesOfItsStepsCentredAndStepsStopAtTheLast) {
    const StartCase cases[] = {
        {3, {true, true, true}, 0.0f,
         {{true, false, false}, {true, true, false}, {true, true, true}, {true, true, true}}},
        {2, {true, true, false}, 1.5f,
         {{true, false, false}, {true, true, false}, {true, true, false}, {true, true, false}}},
        {1, {true, false, false}, 3.0f,
         {{true, false, false}, {true, false, false}, {true, false, false}, {true, false, false}}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE("totalStepNum " + std::to_string(c.totalSteps));
        Tray t(c.totalSteps);
        EXPECT_EQ(t.shown(t.bg), c.places);
        EXPECT_EQ(t.shown(t.white), (Dots{false, false, false}));
        EXPECT_FLOAT_EQ(t.bg->localPosition().x, c.shift);
        EXPECT_FLOAT_EQ(t.white->localPosition().x, c.shift);
        // Four steps are taken even where the tray has fewer, so each case also steps past its
        // last dot.
        for (size_t k = 0; k < c.afterSteps.size(); ++k) {
            t.tray->troyPlus();
            EXPECT_EQ(t.shown(t.white), c.afterSteps[k]) << "after " << k + 1 << " steps";
        }
        // The count itself stops too, not just the dots: with a total of 2, four calls leave it at
        // 2.
        EXPECT_EQ(t.tray->currentStepNum, c.totalSteps);
    }
}

TEST(Troy, UnusualStepCountsHideAndMoveNothing) {
    // One value below and one above the one to three places a row can show. Both must leave the
    // row whole and unshifted.
    for (int total : {0, 4}) {
        Tray t(total);
        EXPECT_EQ(t.shown(t.bg), (Dots{true, true, true}));
        EXPECT_FLOAT_EQ(t.bg->localPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(t.white->localPosition().x, 0.0f);
    }
}

// A row's position is in the tray's space, while its places lie along the row's own turned and
// scaled x. Here neighbouring places are 3 * 0.5 * 2 = 3 world units apart, along world y. A shift
// worked out from the places' local x alone would therefore go the wrong way and by the wrong
// amount.
TEST(Troy, PlacesLeftStayCentredHoweverTheRowsAreTurnedOrScaled) {
    for (int total : {1, 2, 3}) {
        SCOPED_TRACE("totalStepNum " + std::to_string(total));
        eng::Game game;
        eng::GameObject* root = nullptr;
        eng::GameObject* rows[2] = {nullptr, nullptr};
        game.registerScreen("tray", [&](eng::Scene& s) {
            root = s.createObject("troy");
            root->setLocalPosition({1, 2, 0.5f});
            root->setLocalScale({2, 2, 2});
            for (int r = 0; r < 2; ++r) {
                rows[r] = s.createObject(r ? "white" : "bg", root);
                rows[r]->setLocalEuler({0, 0, 90});
                rows[r]->setLocalScale({0.5f, 1, 1});
                for (int i = 0; i < 3; ++i)
                    s.createObject("place", rows[r])->setLocalPosition({-3.0f + 3.0f * static_cast<float>(i), 0, 0});
            }
            auto* tray = root->addComponent<troy>();
            tray->totalStepNum = total;
            tray->bg = rows[0];
            tray->white = rows[1];
        });
        game.loadScreenNow("tray");
        game.step();
        // The places left are the first `total` children, and the mean of their world positions
        // must be the tray's own position, (1, 2, 0.5), in both rows.
        for (eng::GameObject* row : rows) {
            eng::Vec3 centre{0, 0, 0};
            for (int i = 0; i < total; ++i) centre += row->child(i)->position() * (1.0f / static_cast<float>(total));
            EXPECT_NEAR(centre.x, 1.0f, 1e-5f);
            EXPECT_NEAR(centre.y, 2.0f, 1e-5f);
            EXPECT_NEAR(centre.z, 0.5f, 1e-5f);
        }
    }
}

TEST(Troy, CountsOutsideTheDotTableLeaveTheDotsAsTheyAre) {
    Tray t(3);
    t.tray->troyPlus();
    t.tray->troyPlus();
    // Written directly to get past the limit in troyPlus. Neither 7 nor -1 matches a dot pattern,
    // so the two dots already lit must stay lit.
    t.tray->currentStepNum = 7;
    t.tray->updateDots();
    EXPECT_EQ(t.shown(t.white), (Dots{true, true, false}));
    t.tray->currentStepNum = -1;
    t.tray->updateDots();
    EXPECT_EQ(t.shown(t.white), (Dots{true, true, false}));
}

TEST(Troy, ShadowFollowsTheTrayUntilPlayedThenHoldsBackAlongTheTraysY) {
    Tray t(3, {1, 2, 1});
    const eng::Vec3 start = t.shadow->localPosition();
    t.root->setLocalZ(t.root->localPosition().z + 3);
    t.game.step();
    EXPECT_EQ(t.shadow->localPosition(), start);  // not playing: carried along untouched

    // The tray moved before this call, yet the whole three units are held back below: the hold is
    // measured from where the tray stood earlier, not from where playing begins.
    t.tray->playShadow();
    t.game.step();
    // Three units along z on a tray twice as tall: 1.5 of its own units back.
    EXPECT_FLOAT_EQ(t.shadow->localPosition().x, start.x);
    EXPECT_FLOAT_EQ(t.shadow->localPosition().y, start.y - 1.5f);
    EXPECT_FLOAT_EQ(t.shadow->localPosition().z, start.z);
}

TEST(Troy, ShadowKeepsItsWorldZWhenTheTraysYPointsAlongZ) {
    Tray probe(3, {1, 1, 1}, {90, 0, 0});
    // Which way a turn of 90 about x sends the y axis depends on the engine's rotation sense, so a
    // probe tray finds the sign that points it along +z.
    const float turn = probe.root->worldMatrix().transformVector({0, 1, 0}).z > 0 ? 90.0f : -90.0f;
    Tray t(3, {1, 1.5f, 1}, {turn, 0, 0});
    ASSERT_NEAR(t.root->worldMatrix().transformVector({0, 1, 0}).z, 1.5f, 1e-5f);
    const float shadowZ = t.shadow->position().z;
    t.tray->playShadow();
    // Each dz counts from the starting z of 0.5, not from the previous position, and the last one
    // goes the other way. For 0.5 the shadow gives back 0.5 / 1.5 = 1/3 of a local unit, which is
    // 0.5 in the world.
    for (float dz : {0.5f, 2.0f, -1.0f}) {
        t.root->setLocalZ(0.5f + dz);
        t.game.step();
        EXPECT_NEAR(t.shadow->position().z, shadowZ, 1e-4f) << dz;
    }
}

TEST(Troy, StopShadowEmptiesTheDotsAndPutsTheShadowBackWhileTheTrayIsAway) {
    Tray t(3);
    const eng::Vec3 start = t.shadow->localPosition();
    t.tray->troyPlus();
    t.tray->troyPlus();
    t.tray->playShadow();
    t.root->setLocalZ(t.root->localPosition().z + 4);
    t.game.step();
    // Makes sure the shadow really was displaced; otherwise the check that it returns would pass
    // without proving anything.
    ASSERT_NE(t.shadow->localPosition(), start);
    t.tray->stopShadow();
    EXPECT_FALSE(t.tray->playing);
    EXPECT_EQ(t.tray->currentStepNum, 0);
    EXPECT_EQ(t.shown(t.white), (Dots{false, false, false}));
    // Checked before another step, so stopShadow itself must restore the position, with the tray
    // still four units away.
    EXPECT_EQ(t.shadow->localPosition(), start);
    t.game.step();
    EXPECT_EQ(t.shadow->localPosition(), start);  // no longer held
}

TEST(Troy, ResetTroyRemembersTheCellOnly) {
    Tray t(3);
    t.tray->troyPlus();
    // The step taken before must survive: only the cell changes, and the shadow does not start
    // playing.
    t.tray->resetTroy(2, 5);
    EXPECT_EQ(t.tray->xGrid, 2);
    EXPECT_EQ(t.tray->yGrid, 5);
    EXPECT_EQ(t.tray->currentStepNum, 1);
    EXPECT_FALSE(t.tray->playing);
}

TEST(Troy, FlattenedTrayLeavesTheShadowWhereItIsWithOneLine) {
    Tray t(3);
    const eng::Vec3 start = t.shadow->localPosition();
    // With a y scale of 0 no movement along the tray's y can make up for its z, and dividing by
    // that scale would not give a finite number.
    t.root->setLocalScale({t.root->localScale().x, 0, t.root->localScale().z});
    t.root->setLocalZ(t.root->localPosition().z + 1);
    t.tray->playShadow();
    // Two steps, so that a message repeated on each frame would show up as a second line in the
    // log.
    t.game.step();
    t.game.step();
    EXPECT_EQ(t.shadow->localPosition(), start);
    EXPECT_TRUE(std::isfinite(t.shadow->localPosition().y));
    EXPECT_EQ(t.game.log().lines().size(), 1u);
}

}  // namespace
}  // namespace dulcora
