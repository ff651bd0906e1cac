// How the level screen looks while it plays: the queue's spacing after an
// early delivery, customers coming in by the door, the tutorial hand in both
// input modes, the size a cake is left at after a stopped shake, the plate of
// an emptied cake.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cake/Cake.h"
#include "engine/Camera.h"
#include "engine/Game.h"
#include "host/SimDriver.h"
#include "level/LevelControl.h"
#include "orders/OrderList.h"
#include "orders/customer.h"
#include "overlays/tutorial.h"
#include "scenes/LevelScreen.h"
#include "scenes/MenuScreen.h"

using namespace dulcora;

namespace {

SimOptions levelOptions(const std::string& code, bool drag = false) {
    SimOptions o;
    o.level = code;
    o.drag = drag;
    o.shuffle = false;
    return o;
}

float queueHeight(LevelControl& gm, int i) { return gm.customerAt(i)->gameObject()->localPosition().y; }

// Three whole cakes of one type, ready, and a fourth order whose slices lie
// apart (so the level never ends on its own): four customers.
const char* kFourOrders =
    "0,0_0_0_0_360_0_0_0_0_0,0_0_3_0_360_0_0_0_0_0,0_0_0_5_360_0_0_0_0_0,0_0_3_5_0_300_0_0_0_0,0_0_1_3_0_60_0_0_0_0";

}  // namespace

TEST(Queue, AnOrderServedBeforeItsCustomerArrivesLeavesTheQueueEvenlySpaced) {
    // The first cake is handed over while customer 0 still walks in and the
    // next cake is ready: the next order is set while the queue is moving.
    SimDriver sim(levelOptions(kFourOrders));
    LevelControl& gm = *sim.manager();
    sim.wait(0.4);
    ASSERT_EQ(gm.customerAt(0)->cSituation, customer::walking);
    gm.checkTask();  // as a merge ending now would
    // Until customer 1 reaches the counter it keeps walking: no early "idle".
    customer* next = gm.customerAt(1);
    int frames = 0;
    while (next->cSituation != customer::hello && frames < 300) {
        sim.frames(1);
        ++frames;
        if (gm.orders().served() == 1) {
            ASSERT_NE(next->cSituation, customer::idle) << "frame " << frames;
        }
    }
    ASSERT_EQ(next->cSituation, customer::hello);
    EXPECT_FLOAT_EQ(queueHeight(gm, 1), 0.0f) << "at the counter";
    EXPECT_FLOAT_EQ(queueHeight(gm, 2), 4.0f) << "one place behind";
    EXPECT_FLOAT_EQ(queueHeight(gm, 3), 8.0f) << "two places behind";
    EXPECT_EQ(gm.customerAt(2)->cSituation, customer::idle);
}

TEST(Queue, EveryCustomerEndsFourApartFromTheCounterWhateverTheOrderOfDeliveries) {
    // The first order served at different moments of its customer's walk:
    // straight away, midway, at the very end. Whenever a customer reaches the
    // counter, the queue behind it stands 4 apart.
    for (double early : {0.05, 0.5, 0.95}) {
        SimDriver sim(levelOptions(kFourOrders));
        LevelControl& gm = *sim.manager();
        sim.wait(early);
        gm.checkTask();
        int arrivals = 0;
        for (int f = 0; f < 600 && arrivals < 3; ++f) {
            const int current = gm.orders().served();
            const bool before = gm.customerAt(current)->cSituation == customer::hello;
            sim.frames(1);
            if (before || gm.orders().served() != current || gm.customerAt(current)->cSituation != customer::hello) continue;
            ++arrivals;
            for (int i = current; i < static_cast<int>(gm.orders().list().size()); ++i)
                EXPECT_FLOAT_EQ(queueHeight(gm, i), 4.0f * static_cast<float>(i - current))
                    << "served after " << early << " s, customer " << current << " at the counter, customer " << i;
        }
        EXPECT_EQ(arrivals, 3) << "served after " << early << " s: customers 1 to 3 reach the counter";
    }
}

TEST(Queue, CustomersComeInByTheDoorAndWaitOutOfSightBehindIt) {
    SimDriver sim(levelOptions(kFourOrders));
    LevelControl& gm = *sim.manager();
    customer* first = gm.customerAt(0);
    customer* second = gm.customerAt(1);
    ASSERT_NE(first->body, nullptr);
    auto seenX = [&](customer* c) { return c->body->position().x; };
    const float counterX = gm.customerContainer->position().x;
    const float doorX = counterX + first->doorX;
    // Walking in from the door towards the counter, facing where it goes.
    float last = 1e9f;
    for (int f = 0; f < 55; ++f) {
        sim.frames(1);
        ASSERT_TRUE(first->body->activeInHierarchy()) << "frame " << f;
        const float x = seenX(first);
        EXPECT_LE(x, last) << "frame " << f;
        EXPECT_LT(x, doorX);
        EXPECT_GT(x, counterX);
        EXPECT_NEAR(first->body->eulerAngles().z, 270.0f, 1e-3f) << "turned to the counter";
        last = x;
        // Everyone behind it waits behind the door, not drawn.
        EXPECT_FALSE(second->body->activeInHierarchy());
        EXPECT_FLOAT_EQ(seenX(second), doorX);
    }
    // At the counter: facing the player to order. Its cake is ready, so it
    // is served at once.
    for (int f = 0; f < 30 && first->cSituation != customer::hello; ++f) sim.frames(1);
    ASSERT_EQ(first->cSituation, customer::hello);
    EXPECT_NEAR(seenX(first), counterX, 1e-4f);
    EXPECT_NEAR(first->body->eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(first->body->position().y, gm.customerContainer->position().y, 1e-4f) << "on the floor";
    // Served: it walks out by the door.
    for (int f = 0; f < 60 && first->cSituation != customer::success; ++f) sim.frames(1);
    ASSERT_EQ(first->cSituation, customer::success);
    float x = seenX(first);
    for (int f = 0; f < 300 && first->body->activeInHierarchy(); ++f) {
        sim.frames(1);
        if (!first->body->activeInHierarchy()) break;
        EXPECT_GE(seenX(first), x - 1e-4f) << "frame " << f;
        if (seenX(first) > x + 1e-4f) {
            EXPECT_NEAR(first->body->eulerAngles().z, 90.0f, 1e-3f) << "turned to the door, frame " << f;
        }
        x = seenX(first);
    }
    EXPECT_FALSE(first->body->activeInHierarchy()) << "gone behind the door";
    // Its own walk still covers the whole way out.
    sim.wait(3);
    EXPECT_EQ(first->cSituation, customer::dead);
    EXPECT_FLOAT_EQ(first->gameObject()->localPosition().x, -12.0f);
}

TEST(Queue, WherePlacesInTheQueueAndTheWayOutAreSeen) {
    customer c;
    c.doorX = 4;
    struct Case {
        float queue, out, x;
    } cases[] = {
        {0, 0, 0},   {1, 0, 1},    {4, 0, 4},  {8, 0, 4},  {-1, 0, 0},  // queue places
        {0, 1.5f, 1.5f}, {2, 1, 3}, {0, 12, 4}, {3, 5, 4},              // on the way out
    };
    for (const Case& k : cases) EXPECT_FLOAT_EQ(c.stageX(k.queue, k.out), k.x) << k.queue << ", " << k.out;
}

TEST(TutorialHand, ShowsOnePictureAtATimeFromItsFirstFrame) {
    SimDriver sim(levelOptions("0,0_0_1_1_240_0_0_0_0_0,0_120_1_3_120_0_0_0_0_0"));
    tutorial* hint = sim.manager()->tut;
    hint->gameObject()->setActive(true);
    for (int f = 0; f < 80; ++f) {
        const bool a = hint->hand_0->activeSelf(), b = hint->hand_1->activeSelf();
        EXPECT_NE(a, b) << "frame " << f;
        sim.frames(1);
    }
}

TEST(TutorialHand, FollowsADragAsItFollowsTaps) {
    for (bool drag : {false, true}) {
        SimDriver sim(levelOptions("0,0_0_1_1_240_0_0_0_0_0,0_120_3_5_120_0_0_0_0_0", drag));
        LevelControl& gm = *sim.manager();
        tutorial* hint = gm.tut;
        hint->gameObject()->setActive(true);
        const eng::Vec3 start = hint->gameObject()->position();
        sim.press(1, 1);  // the pick
        if (!drag) sim.release(1, 1);
        EXPECT_NE(hint->gameObject()->position().y, start.y) << "drag " << drag;
        EXPECT_FLOAT_EQ(hint->gameObject()->position().x, hint->p_1->position().x) << "drag " << drag;
        EXPECT_FLOAT_EQ(hint->gameObject()->position().y, hint->p_1->position().y) << "drag " << drag;
        EXPECT_TRUE(tutorial::present(hint));
        if (drag) {
            sim.move(1, 3);
            sim.release(1, 3);  // sent to a free cell
        } else {
            sim.tap(1, 3);
        }
        EXPECT_FALSE(tutorial::present(hint)) << "gone with the send, drag " << drag;
        EXPECT_EQ(gm.cakeAt(1, 3) != nullptr, true) << "drag " << drag;
    }
}

TEST(TutorialHand, ADragDroppedBackHomeKeepsTheHand) {
    SimDriver sim(levelOptions("0,0_0_1_1_240_0_0_0_0_0,0_120_3_5_120_0_0_0_0_0", true));
    tutorial* hint = sim.manager()->tut;
    hint->gameObject()->setActive(true);
    sim.press(1, 1);
    sim.release(3, 5);  // onto the other cake: refused, it flies back
    EXPECT_TRUE(tutorial::present(hint));
}

TEST(CakeLook, ACakeMovedDuringItsRefusedMoveShakeTravelsAtItsOwnSize) {
    // (3, 5) is walled in by the cakes on (2, 5) and (3, 4).
    SimDriver sim(levelOptions("0,0_0_0_0_0_0_0_60_0_0,0_0_2_5_60_0_0_0_0_0,0_0_3_4_0_60_0_0_0_0"));
    LevelControl& gm = *sim.manager();
    Cake* mover = gm.cakeAt(0, 0);
    for (double at : {0.05, 0.3, 0.55}) {
        const int x = mover->xGrid, y = mover->yGrid;
        sim.tap(x, y);
        sim.tap(3, 5);  // no way there: it shakes for a second
        ASSERT_EQ(mover->situation, Cake::idle);
        sim.wait(at);
        sim.tap(x, y);
        sim.tap(x, y + 1);  // a free neighbour: it goes
        EXPECT_EQ(mover->situation, Cake::moving);
        for (int f = 0; f < 15; ++f) {
            const eng::Vec3 s = mover->gameObject()->localScale();
            EXPECT_FLOAT_EQ(s.x, 1.0f) << "after " << at << " s, frame " << f;
            EXPECT_FLOAT_EQ(s.z, 1.0f) << "after " << at << " s, frame " << f;
            sim.frames(1);
        }
    }
}

TEST(CakeLook, AnEmptiedCakeShrinksEverythingDrawnForItsPlate) {
    // A cake gives all its slices away and is emptied: its dish, and with it
    // the rim, the shadow and the well, shrink to nothing.
    SimDriver sim(levelOptions("0,0_0_0_0_60_0_0_0_0_0,0_0_2_0_300_0_0_0_0_0"));
    LevelControl& gm = *sim.manager();
    sim.tap(0, 0);
    sim.tap(1, 0);
    sim.wait(4);
    // One of the two gave all its slices to the other.
    Cake* a = nullptr;
    for (Cake* c : gm.cakes())
        if (c->situation == Cake::empty) a = c;
    ASSERT_NE(a, nullptr);
    int drawn = 0;
    std::vector<const eng::GameObject*> stack{a->gameObject()};
    while (!stack.empty()) {
        const eng::GameObject* o = stack.back();
        stack.pop_back();
        for (const eng::GameObject* c : o->children()) stack.push_back(c);
        if (!o->activeInHierarchy() || o->visual().shape == eng::Shape::None) continue;
        const eng::Mat4 m = o->worldMatrix();
        const float reach = std::fabs(m.at(0, 0)) + std::fabs(m.at(1, 0)) + std::fabs(m.at(0, 2)) + std::fabs(m.at(1, 2));
        if (reach > 1e-6f) ++drawn;
    }
    EXPECT_EQ(drawn, 0) << "every part of the plate has shrunk away";
}

TEST(MenuCard, SaysWhichPictureFillsAndHowManyDaysAreLeft) {
    const std::vector<int> segments{3, 5, 7};
    struct Case {
        int wins, day;
        bool random;
        const char* title;
        const char* line;
    } cases[] = {
        {1, 1, false, "Picture 1 of 3", "Day 1 done \u00b7 2 days to go"},
        {2, 2, false, "Picture 1 of 3", "Day 2 done \u00b7 1 day to go"},
        {3, 3, false, "Picture 1 of 3", "Day 3 done \u00b7 picture finished!"},  // the stretch's last win
        {4, 4, false, "Picture 2 of 3", "Day 4 done \u00b7 4 days to go"},
        {8, 9, false, "Picture 2 of 3", "Day 9 done \u00b7 picture finished!"},  // a day lost on the way
        {15, 15, false, "Picture 3 of 3", "Day 15 done \u00b7 picture finished!"},
        {20, 20, false, "Picture 3 of 3", "Day 20 done \u00b7 picture finished!"},  // past every stretch
        {15, 40, true, "All pictures done", "Day 40 done"},
        {0, 0, false, "Picture 1 of 3", "3 days to go"},
    };
    for (const Case& c : cases) {
        const MenuCaptions got = menuCaptions(c.wins, c.day, c.random, segments);
        EXPECT_EQ(got.title, c.title) << c.wins << " wins, day " << c.day;
        EXPECT_EQ(got.line, c.line) << c.wins << " wins, day " << c.day;
    }
}
