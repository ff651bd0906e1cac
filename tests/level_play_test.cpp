// Whole moves played through the frame tick with scripted pointer input.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Log.h"
#include "host/SimDriver.h"
#include "interaction/Selection.h"
#include "merge/MergeQueue.h"
#include "support/PlayedLevel.h"
#include "level/LevelControl.h"
#include "level/LevelTable.h"
#include "overlays/tutorial.h"
#include "progress/saveData.h"

using namespace dulcora;

namespace {

struct Level : PlayedLevel {
    explicit Level(const std::string& code, bool drag = false) : PlayedLevel(code, drag) {}
    // Frames until the cake leaves the moving state.
    int framesUntilArrived(Cake* c) {
        int n = 0;
        while (c->situation == Cake::moving && n < 1000) {
            sim.frames(1);
            ++n;
        }
        return n;
    }
    bool logged(const std::string& line) { return sim.session().log.contains(line); }
    std::vector<std::string> logFrom(size_t start) {
        auto& l = sim.session().log.lines();
        return {l.begin() + static_cast<long>(std::min(start, l.size())), l.end()};
    }
};

}  // namespace

TEST(LevelPlay, NeighbourTransferRunsAsInTheWorkedExample) {
    // P on (0, 4) with 120 of type 0 at rotation 60; Q (rotation 180) is sent to (0, 3).
    Level l("0,0_60_0_4_120_0_0_0_0_0,0_180_0_1_120_0_0_0_0_0");
    Cake* p = l.child(0);
    Cake* q = l.child(1);
    l.sim.tap(0, 1);
    EXPECT_EQ(q->situation, Cake::selected);
    l.sim.press(0, 3);
    EXPECT_EQ(q->situation, Cake::moving);
    EXPECT_EQ(l.framesUntilArrived(q), 18);  // two cells, 0.3 s

    // Arrival queues one entry: P gives to Q (both receivers hold one type; the last wins).
    ASSERT_EQ(l.gm().mergeQueue().entries().size(), 1u);
    EXPECT_EQ(mergeEntryText(l.gm().mergeQueue().entries()[0]), "0_0_120_0_-1_0_4");
    EXPECT_EQ(p->situation, Cake::waitingMerge);
    EXPECT_EQ(q->situation, Cake::waitingMerge);

    l.sim.frames(1);  // served in this tick
    EXPECT_TRUE(l.gm().mergeQueue().entries().empty());
    EXPECT_TRUE(l.gm().mergeQueue().busy());
    EXPECT_EQ(p->situation, Cake::merging);
    EXPECT_EQ(q->situation, Cake::merging);
    EXPECT_TRUE(p->down->activeSelf());
    EXPECT_FALSE(p->up->activeSelf());
    // End of that frame: P's slot 0 already lost its slices; Q shows nothing new yet.
    EXPECT_EQ(l.deg(p, 0), 0);
    EXPECT_EQ(p->pieList[0]->visibleWedges(), 0);
    EXPECT_EQ(l.deg(q, 0), 120);

    // 0.9 s after the end of the serving frame, Q takes the 120 degrees at once.
    l.sim.frames(53);
    EXPECT_EQ(l.deg(q, 0), 120);
    EXPECT_EQ(q->situation, Cake::merging);
    l.sim.frames(1);
    EXPECT_EQ(l.deg(q, 0), 240);
    EXPECT_EQ(q->pieList[0]->visibleWedges(), 4);
    EXPECT_EQ(q->situation, Cake::idle);
    EXPECT_FALSE(p->down->activeSelf());
    EXPECT_EQ(p->situation, Cake::empty);
    EXPECT_EQ(l.gm().cakeObject(0, 4), nullptr);
    EXPECT_TRUE(l.gm().mergeQueue().busy());  // released one frame later
    l.sim.frames(1);
    EXPECT_FALSE(l.gm().mergeQueue().busy());
    // Q's later slots opened 120 degrees: from 60 to -60 (read as 300).
    EXPECT_NEAR(q->pieList[1]->rotation(), 300, 1e-3);
    EXPECT_NEAR(q->pieList[0]->rotation(), 180, 1e-3);
}

TEST(LevelPlay, ASingleSliceIsATransferToo) {
    // As the worked example, with one slice each: 60 degrees is the least that moves.
    Level l("0,0_60_0_4_60_0_0_0_0_0,0_180_0_1_60_0_0_0_0_0");
    Cake* p = l.child(0);
    Cake* q = l.child(1);
    l.sim.tap(0, 1);
    l.sim.press(0, 3);
    l.framesUntilArrived(q);
    ASSERT_EQ(l.gm().mergeQueue().entries().size(), 1u);
    EXPECT_EQ(mergeEntryText(l.gm().mergeQueue().entries()[0]), "0_0_60_0_-1_0_4");
    l.sim.frames(1);
    EXPECT_EQ(p->situation, Cake::merging);
    EXPECT_EQ(q->situation, Cake::merging);
    EXPECT_EQ(l.deg(p, 0), 0);
    // One slice: 0.3 + 0.3 s after the end of the serving frame.
    l.sim.frames(35);
    EXPECT_EQ(l.deg(q, 0), 60);
    l.sim.frames(1);
    EXPECT_EQ(l.deg(q, 0), 120);
    EXPECT_EQ(q->situation, Cake::idle);
    EXPECT_EQ(p->situation, Cake::empty);
    EXPECT_FALSE(l.logged("cancelled"));
}

TEST(LevelPlay, SlicesFlyFromTheGiversLastWedgeToTheReceiversFirstFreeOne) {
    Level l("0,0_60_0_4_120_0_0_0_0_0,0_180_0_1_120_0_0_0_0_0");
    l.sim.tap(0, 1);
    l.sim.press(0, 3);
    l.framesUntilArrived(l.child(1));
    l.sim.frames(1);
    eng::GameObject* flying = l.sim.game().scene()->find("flyingSlices");
    ASSERT_NE(flying, nullptr);
    ASSERT_EQ(flying->childCount(), 2);
    eng::GameObject* first = flying->child(0);
    eng::GameObject* second = flying->child(1);
    EXPECT_NEAR(first->localEulerAngles().z, 30, 1e-3);
    EXPECT_NEAR(second->localEulerAngles().z, 330, 1e-3);  // -30
    l.sim.frames(51);  // 0.85 s: both have landed, neither is gone yet
    EXPECT_NEAR(first->localEulerAngles().z, 330, 1e-3);  // lands at -30
    EXPECT_NEAR(second->localEulerAngles().z, 30, 1e-3);
    EXPECT_NEAR(first->position().y, l.child(1)->gameObject()->position().y, 1e-4);
    EXPECT_FALSE(first->destroyed());
    l.sim.wait(0.2);
    EXPECT_TRUE(flying->destroyed());
    EXPECT_TRUE(first->destroyed());
}

TEST(LevelPlay, MoveDurationsFollowThePathLength) {
    struct Case { const char* code; int fromX, fromY, toX, toY; int frames; };
    const Case cases[] = {
        {"0,0_0_0_0_60_0_0_0_0_0", 0, 0, 1, 0, 9},    // one cell, 0.15 s
        {"0,0_0_0_0_60_0_0_0_0_0", 0, 0, 3, 4, 63},   // seven cells, 1.05 s
    };
    for (const Case& c : cases) {
        Level l(c.code);
        Cake* cake = l.child(0);
        l.sim.tap(c.fromX, c.fromY);
        l.sim.press(c.toX, c.toY);
        EXPECT_EQ(l.framesUntilArrived(cake), c.frames) << c.toX << "," << c.toY;
        EXPECT_EQ(cake->xGrid, c.toX);
        EXPECT_NEAR(cake->gameObject()->position().z, 0.74f, 1e-5);
        EXPECT_EQ(cake->gameObject()->name, "cake_" + std::to_string(c.toX) + "_" + std::to_string(c.toY));
    }
}

TEST(LevelPlay, TheSourceIsFreeAtOnceWhileTheTargetStaysBlocked) {
    // A on (0, 0) heads for (0, 3); B on (1, 0).
    Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_1_0_0_60_0_0_0_0");
    Cake* a = l.child(0);
    Cake* b = l.child(1);
    EXPECT_FALSE(l.gm().refreshButton->gameObject()->activeSelf());
    l.sim.tap(0, 0);
    l.sim.press(0, 3);
    EXPECT_TRUE(l.gm().refreshButton->gameObject()->activeSelf());
    EXPECT_EQ(l.gm().cakeObject(0, 0), nullptr);
    EXPECT_EQ(l.gm().cakeAt(0, 3), a);
    l.sim.release(0, 3);
    // B may take the cell A is still leaving...
    l.sim.tap(1, 0);
    l.sim.press(0, 0);
    EXPECT_EQ(b->situation, Cake::moving);
    EXPECT_EQ(l.gm().cakeAt(0, 0), b);
    // ...but a path never crosses A's target: the line runs around it.
    EXPECT_EQ(a->situation, Cake::moving);
    l.sim.wait(2.0);
    EXPECT_EQ(a->xGrid, 0);
    EXPECT_EQ(a->yGrid, 3);
    EXPECT_EQ(b->xGrid, 0);
    EXPECT_EQ(b->yGrid, 0);
}

TEST(LevelPlay, PathLineDropsCellsAsTheCakePassesThem) {
    Level l("0,0_0_0_0_60_0_0_0_0_0");
    Cake* c = l.child(0);
    l.sim.tap(0, 0);
    l.sim.press(0, 3);  // through (0, 1), (0, 2), (0, 3)
    ASSERT_EQ(c->path.size(), 3u);
    EXPECT_EQ(c->line->visual().points.size(), 4u);  // the cake and three cells
    std::vector<size_t> sizes{4};
    while (c->situation == Cake::moving) {
        l.sim.frames(1);
        const size_t n = c->line->visual().points.size();
        if (n != sizes.back()) sizes.push_back(n);
        if (n > 1) {
            // The head follows the cake on every update.
            EXPECT_NEAR(c->line->visual().points[0].position.y, c->gameObject()->position().y, 1e-4);
        }
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 3, 2, 1}));  // at the end only the cake: nothing drawn
    EXPECT_TRUE(c->line->visual().roundJoins);
}

TEST(LevelPlay, AMoveWithoutAFreePathIsRefused) {
    // (0, 0) is walled in by (1, 0) and (0, 1); the cake on (3, 5) cannot reach it.
    Level l("0,0_0_1_0_60_0_0_0_0_0,0_0_0_1_0_60_0_0_0_0,0_0_3_5_0_0_60_0_0_0");
    Cake* c = l.child(2);
    const size_t before = l.sim.session().log.lines().size();
    l.sim.tap(3, 5);
    l.sim.press(0, 0);
    EXPECT_TRUE(l.logged("no way"));
    EXPECT_EQ(c->situation, Cake::idle);
    EXPECT_EQ(l.gm().selection().picked(), (eng::Vec2{-1, -1}));
    EXPECT_EQ(l.gm().cakeAt(3, 5), c);
    EXPECT_EQ(l.gm().cakeObject(0, 0), nullptr);
    EXPECT_FALSE(l.gm().refreshButton->gameObject()->activeSelf());
    eng::GameObject* sign = l.sim.game().scene()->find("warning");
    ASSERT_TRUE(sign->activeSelf());
    EXPECT_NEAR(sign->position().x, l.gm().gridObject(0, 0)->position().x, 1e-5);
    l.sim.wait(0.3);
    EXPECT_NE(c->gameObject()->localScale().x, 1.0f);  // shaking
    l.sim.wait(0.8);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_EQ(c->gameObject()->localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_GT(l.sim.session().log.lines().size(), before);
}

TEST(LevelPlay, TapSelectionFollowsItsTable) {
    Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_2_0_0_60_0_0_0_0");
    Cake* a = l.child(0);
    Cake* b = l.child(1);
    l.sim.tap(1, 3);  // nothing selected, empty cell: nothing
    EXPECT_EQ(l.gm().selection().picked(), (eng::Vec2{-1, -1}));
    l.sim.tap(0, 0);
    EXPECT_EQ(a->situation, Cake::selected);
    l.sim.wait(0.15);
    EXPECT_NE(a->dish->localScale().x, 1.0f);  // the plate pulses
    l.sim.tap(2, 0);  // another idle cake takes the selection
    EXPECT_EQ(a->situation, Cake::idle);
    EXPECT_EQ(a->dish->localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(b->situation, Cake::selected);
    l.sim.tap(2, 0);  // the selected cake again: released
    EXPECT_EQ(b->situation, Cake::idle);
    EXPECT_EQ(l.gm().selection().picked(), (eng::Vec2{-1, -1}));
}

TEST(LevelPlay, AutomaticChecksChainAsInTheWorkedExample) {
    // X on (0, 0), Y dropped on (1, 0): each holds 60 of type 0 and 60 of type 1.
    Level l("0,0_0_0_0_60_60_0_0_0_0,0_0_2_0_60_60_0_0_0_0", true);
    Cake* x = l.child(0);
    Cake* y = l.child(1);
    const size_t start = l.sim.session().log.lines().size();
    l.sim.press(2, 0);
    l.sim.move(1, 0);
    l.sim.release(1, 0);
    EXPECT_EQ(l.gm().cakeAt(1, 0), y);
    // The drop's own tick already ran the automatic check and queued the first pass.
    EXPECT_EQ(y->situation, Cake::waitingMerge);
    l.sim.wait(5);
    std::vector<std::string> expected = {
        "___0_0_60_1_0_0_0", "___1_1_60_1_0_0_0", "___0_0_60_-1_0_1_0", "___1_1_60_-1_0_1_0",
        "whyyy", "whyyy", "whyyy", "whyyy",
        "___1_1_60_1_0_0_0", "___1_1_60_-1_0_1_0", "whyyy", "aloneeeeee..1"};
    EXPECT_EQ(l.logFrom(start), expected);
    EXPECT_EQ(l.deg(x, 0), 0);
    EXPECT_EQ(l.deg(x, 1), 120);
    EXPECT_EQ(l.deg(y, 0), 120);
    EXPECT_EQ(l.deg(y, 1), 0);
    EXPECT_FALSE(l.gm().mergeQueue().autoCheckDue());
}

TEST(LevelPlay, ATutorialPressSwallowsTheWholeTick) {
    Level l("0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0");
    // Switched on by hand: a level code of its own never shows a hint.
    tutorial* hint = l.gm().tut;
    hint->gameObject()->setActive(true);
    l.gm().mergeQueue().entries().push_back({0, 0, 60, 0, 1, 1, 1});
    eng::Vec3 hitArea = hint->gameObject()->position() + eng::Vec3{0.62f, -0.62f, 0};
    eng::Vec3 px = l.sim.game().scene()->mainCamera()->worldToScreen(hitArea);
    l.sim.pressAt({px.x, px.y});
    EXPECT_EQ(l.gm().mergeQueue().entries().size(), 1u);  // no queue service in that frame
    EXPECT_FALSE(l.gm().mergeQueue().busy());
    EXPECT_EQ(l.gm().selection().picked(), (eng::Vec2{-1, -1}));
    l.sim.releaseAt({px.x, px.y});
    EXPECT_TRUE(l.gm().mergeQueue().entries().empty());  // the next tick serves it
}

TEST(LevelPlay, TheHintsAskForMovesTheirLevelsAllow) {
    // The hand of day 1 and of day 31 point at a cake and at an empty cell.
    for (int winNum : {0, 30}) {
        SimOptions o;
        o.level = builtInLevelCodes()[static_cast<size_t>(winNum)];
        SimDriver sim(o);
        LevelControl* gm = sim.manager();
        tutorial* t = winNum == 0 ? gm->tut : gm->tut2;
        auto cellUnder = [&](eng::Vec3 p) {
            for (int y = 0; y < gm->GraphHeight; ++y)
                for (int x = 0; x < gm->GraphWidth; ++x)
                    if (eng::Vec3::distance({p.x, p.y, 0}, {gm->gridObject(x, y)->position().x, gm->gridObject(x, y)->position().y, 0}) < 0.01f)
                        return std::pair{x, y};
            return std::pair{-1, -1};
        };
        auto [px, py] = cellUnder(t->gameObject()->position());
        auto [tx, ty] = cellUnder(t->p_1->position());
        ASSERT_NE(gm->cakeAt(px, py), nullptr) << "day " << winNum + 1;
        EXPECT_EQ(gm->cakeObject(tx, ty), nullptr) << "day " << winNum + 1;
        // Its hit area keeps clear of every cell's centre.
        eng::Vec3 cam = sim.game().scene()->mainCamera()->worldToScreen(gm->gridObject(px, py)->position());
        sim.pressAt({cam.x, cam.y});
        EXPECT_EQ(gm->cakeAt(px, py)->situation, Cake::selected) << "day " << winNum + 1;
    }
}

TEST(LevelPlay, DragLandsEvenOnAnEnclosedCell) {
    Level l("0,0_0_1_0_60_0_0_0_0_0,0_0_0_1_0_60_0_0_0_0,0_0_3_5_0_0_60_0_0_0", true);
    Cake* c = l.child(2);
    l.sim.press(3, 5);
    EXPECT_NEAR(c->gameObject()->localScale().x, 0.8f, 1e-5);
    EXPECT_EQ(c->situation, Cake::idle);
    l.sim.move(1, 2);
    EXPECT_NEAR(c->gameObject()->position().y, l.gm().gridObject(1, 2)->position().y + 0.2f, 1e-3);
    l.sim.move(0, 0);
    l.sim.release(0, 0);
    EXPECT_EQ(l.gm().cakeAt(0, 0), c);
    EXPECT_EQ(l.gm().cakeObject(3, 5), nullptr);
    EXPECT_EQ(c->gameObject()->localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(c->situation, Cake::idle);
}

TEST(LevelPlay, ARefusedDropFliesBackWhereverItWasReleased) {
    struct Case { const char* what; bool offBoard; int x, y; };
    const Case cases[] = {{"over another cake", false, 1, 0}, {"over its own cell", false, 0, 0}, {"off the board", true, 0, 0}};
    for (const Case& k : cases) {
        Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_1_0_0_60_0_0_0_0", true);
        Cake* c = l.child(0);
        l.sim.press(0, 0);
        if (k.offBoard) {
            eng::Vec2 far{l.sim.game().screenWidth() * 0.5f, 5};  // above the board, by the counter
            l.sim.game().input().movePointer(far);
            l.sim.frames(1);
            l.sim.releaseAt(far);
        } else {
            l.sim.move(k.x, k.y);
            l.sim.release(k.x, k.y);
        }
        EXPECT_EQ(c->situation, Cake::moving) << k.what;
        l.sim.wait(0.25);
        EXPECT_EQ(c->situation, Cake::idle) << k.what;
        EXPECT_EQ(l.gm().cakeAt(0, 0), c) << k.what;
        EXPECT_NEAR(c->gameObject()->position().x, l.gm().gridObject(0, 0)->position().x, 1e-4) << k.what;
        EXPECT_EQ(c->gameObject()->localScale(), (eng::Vec3{1, 1, 1})) << k.what;
    }
}

TEST(LevelPlay, AServedEntryTakesWhatStillFits) {
    // B on (1, 1) holds 240; A1 on (0, 1) gives 60, A2 on (2, 1) was promised 120.
    Level l("0,0_0_1_1_240_0_0_0_0_0,0_0_0_1_60_0_0_0_0_0,0_0_2_1_120_0_0_0_0_0");
    LevelControl& gm = l.gm();
    Cake* b = l.child(0);
    Cake* a2 = l.child(2);
    gm.mergeQueue().entries() = {{0, 0, 60, 1, 0, 0, 1}, {0, 0, 120, -1, 0, 2, 1}};
    for (Cake* c : gm.cakes()) c->makeMergeWaiting();
    l.sim.wait(2);  // both transfers, before the won level leaves the screen
    EXPECT_EQ(l.deg(b, 0), 360);
    EXPECT_EQ(l.deg(a2, 0), 60);
    for (Cake* c : gm.cakes())
        for (Pie* p : c->pieList) {
            EXPECT_GE(p->pieTotalDegree, 0);
            EXPECT_LE(p->pieTotalDegree, 360);
        }
}

TEST(LevelPlay, ACancelledEntryLeavesARunningTransferAlone) {
    Level l("0,0_0_0_0_120_0_0_0_0_0,0_0_1_0_60_0_0_0_0_0,0_0_2_0_60_0_0_0_0_0");
    LevelControl& gm = l.gm();
    Cake* b = l.child(1);
    gm.mergeQueue().entries() = {{0, 0, 120, 1, 0, 0, 0}};
    l.child(0)->makeMergeWaiting();
    b->makeMergeWaiting();
    l.sim.frames(1);
    ASSERT_EQ(b->situation, Cake::merging);
    // An early release lets the queue serve an entry that names B.
    gm.mergeQueue().setBusy(false);
    gm.mergeQueue().entries() = {{0, 0, 60, -1, 0, 2, 0}};
    l.sim.frames(1);
    EXPECT_TRUE(l.logged("cancelled"));
    EXPECT_EQ(b->situation, Cake::merging);
    EXPECT_EQ(l.child(2)->situation, Cake::idle);
    l.sim.frames(52);  // the first transfer (two slices, 0.9 s) ends on its own
    EXPECT_EQ(b->situation, Cake::merging);
    l.sim.frames(1);
    EXPECT_EQ(l.deg(b, 0), 180);
    EXPECT_EQ(b->situation, Cake::idle);
}

TEST(LevelPlay, MergingCanBeSwitchedOff) {
    Level l("0,0_60_0_4_120_0_0_0_0_0,0_180_0_1_120_0_0_0_0_0");
    l.gm().mergeControl = false;
    l.sim.tap(0, 1);
    l.sim.press(0, 3);
    l.sim.wait(2);
    EXPECT_TRUE(l.gm().mergeQueue().entries().empty());
    EXPECT_EQ(l.child(1)->situation, Cake::idle);
    EXPECT_EQ(l.deg(l.child(0), 0), 120);
}

TEST(LevelPlay, DragAndTapTellsADragFromATapByHowFarThePressMoves) {
    // A on (0, 0), B on (2, 0), both idle; (0, 1) is free.
    const std::string code = "0,0_0_0_0_60_0_0_0_0_0,0_0_2_0_0_60_0_0_0_0";
    SimOptions o = PlayedLevel::options(code, false, true);
    o.dragAndTap = true;
    struct Case {
        const char* what;
        bool selectBFirst;    // a tap on B before the press on A
        float wobble;         // pixels the press on A moves before it lifts, 0 for none
        bool dragToFree;      // carried over cells to (1, 3) and let go there
    };
    const Case cases[] = {
        {"a press carried across cells drops the cake where it lifts", false, 0, true},
        {"a drag takes over from the selection of another cake", true, 0, true},
        {"a press that lifts in place is a tap", false, 0, false},
        {"a finger's wobble is still a tap", false, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimDriver sim(o);
        LevelControl& gm = *sim.manager();
        Cake* a = gm.cakeAt(0, 0);
        Cake* b = gm.cakeAt(2, 0);
        if (c.selectBFirst) {
            sim.tap(2, 0);
            ASSERT_EQ(b->situation, Cake::selected);
        }
        const eng::Vec2 at = sim.cellPixel(0, 0);
        sim.pressAt(at);
        if (c.wobble > 0) {
            sim.game().input().movePointer({at.x + c.wobble, at.y - c.wobble * 0.5f});
            sim.game().step();
        }
        if (c.dragToFree) {
            sim.move(1, 1);
            EXPECT_NEAR(a->gameObject()->position().y, gm.gridObject(1, 1)->position().y + 0.2f, 1e-3);
            EXPECT_EQ(a->situation, Cake::idle);
            sim.move(1, 3);
            sim.release(1, 3);
            EXPECT_EQ(gm.cakeAt(1, 3), a);
            EXPECT_EQ(gm.cakeObject(0, 0), nullptr);
            EXPECT_EQ(gm.selection().picked(), (eng::Vec2{-1, -1}));
            EXPECT_EQ(a->situation, Cake::idle);
            EXPECT_EQ(b->situation, Cake::idle);
            EXPECT_EQ(a->gameObject()->localScale(), (eng::Vec3{1, 1, 1}));
        } else {
            sim.releaseAt(at);
            EXPECT_EQ(a->situation, Cake::selected);
            EXPECT_EQ(gm.selection().picked(), (eng::Vec2{0, 0}));
            EXPECT_EQ(gm.selection().dragX(), -1);
            // The second tap sends it along its path, as tap input does.
            sim.tap(1, 3);
            EXPECT_EQ(a->situation, Cake::moving);
            sim.wait(2);
            EXPECT_EQ(gm.cakeAt(1, 3), a);
        }
    }
}
