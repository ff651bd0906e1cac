// The merge queue under a player who keeps moving cakes while slices fly: no
// full cake gives or takes, no cake is in two transfers, an emptied cake leaves
// the board wherever it stands, and the printed code always reads back.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "host/SimDriver.h"
#include "interaction/Selection.h"
#include "merge/MergeQueue.h"
#include "support/PlayedLevel.h"
#include "level/LevelControl.h"
#include "level/LevelCode.h"

using namespace dulcora;

namespace {

struct Level : PlayedLevel {
    explicit Level(const std::string& code, bool drag = false) : PlayedLevel(code, drag, false) {}
    // Runs frames until `done` holds; false when it never did.
    template <typename F>
    bool until(F done, int limit = 600) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            sim.frames(1);
        }
        return done();
    }
    // Every cell's cake stands there and still holds something.
    void expectBoardAgrees() {
        for (int y = 0; y < gm().GraphHeight; ++y)
            for (int x = 0; x < gm().GraphWidth; ++x)
                if (Cake* c = gm().cakeAt(x, y)) {
                    EXPECT_EQ(c->xGrid, x);
                    EXPECT_EQ(c->yGrid, y);
                    EXPECT_NE(c->situation, Cake::empty) << "an emptied cake still holds (" << x << ", " << y << ")";
                }
    }
};

}  // namespace

TEST(MergeIntegrity, AFullCakeNeverGivesEvenFromAnEntryQueuedBeforeItFilled) {
    // A on (0, 0) holds a whole cake of type 0; B beside it was promised 300.
    struct Case {
        const char* what;
        bool marked;
    };
    for (const Case& k : {Case{"marked full", true}, Case{"whole but not yet marked", false}}) {
        SCOPED_TRACE(k.what);
        Level l("0,0_0_0_0_360_0_0_0_0_0,0_0_1_0_60_0_0_0_0_0");
        Cake* a = l.child(0);
        Cake* b = l.child(1);
        if (k.marked) a->makeFull(0);
        a->makeMergeWaiting();
        b->makeMergeWaiting();
        l.gm().mergeQueue().entries() = {{0, 0, 300, 1, 0, 0, 0}};
        l.sim.frames(1);
        EXPECT_TRUE(l.sim.session().log.contains("cancelled"));
        EXPECT_NE(a->situation, Cake::merging);
        l.sim.wait(0.5);
        EXPECT_EQ(l.deg(a, 0), 360);
        EXPECT_EQ(l.deg(b, 0), 60);
    }
}

TEST(MergeIntegrity, ACancelledEntryLeavesATravellingCakeTravelling) {
    // A travels from (0, 0) to (0, 2), beside B; an entry naming A's new cell comes up first.
    Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_1_2_60_0_0_0_0_0");
    Cake* a = l.child(0);
    Cake* b = l.child(1);
    l.sim.tap(0, 0);
    l.sim.press(0, 2);
    ASSERT_EQ(a->situation, Cake::moving);
    b->makeMergeWaiting();
    l.gm().mergeQueue().entries() = {{0, 0, 60, 1, 0, 0, 2}};
    l.sim.frames(1);
    EXPECT_TRUE(l.sim.session().log.contains("cancelled"));
    EXPECT_EQ(a->situation, Cake::moving) << "a travelling cake must not become selectable mid-path";
    EXPECT_EQ(b->situation, Cake::idle);
    l.sim.tap(0, 2);  // a press on it while it travels selects nothing
    EXPECT_EQ(l.gm().selection().picked(), (eng::Vec2{-1, -1}));
    l.sim.wait(2);
    EXPECT_EQ(l.deg(a, 0) + l.deg(b, 0), 120);
    EXPECT_TRUE(l.deg(a, 0) == 0 || l.deg(b, 0) == 0) << "the arrival still merges the two";
    l.expectBoardAgrees();
}

TEST(MergeIntegrity, ADeselectedGiverStaysInItsTransfer) {
    // Q is sent beside A; A is selected while Q travels; Q's arrival makes A give
    // its type 0 to Q. Tapping elsewhere then must not free A mid-transfer.
    Level l("0,0_0_0_0_60_0_60_0_0_0,0_0_0_3_60_0_0_0_0_0");
    Cake* a = l.child(0);
    Cake* q = l.child(1);
    l.sim.tap(0, 3);
    l.sim.tap(0, 1);
    ASSERT_EQ(q->situation, Cake::moving);
    l.sim.tap(0, 0);
    ASSERT_EQ(a->situation, Cake::selected);
    ASSERT_TRUE(l.until([&] { return a->situation == Cake::merging; }));
    l.sim.tap(3, 3);  // the second press of tap input, on an empty cell
    EXPECT_EQ(a->situation, Cake::merging);
    l.sim.tap(0, 0);  // and it cannot be picked again while its slices fly
    EXPECT_EQ(a->situation, Cake::merging);
    l.sim.tap(3, 0);
    EXPECT_EQ(l.gm().cakeAt(0, 0), a);
    ASSERT_TRUE(l.until([&] { return a->situation == Cake::idle; }));
    EXPECT_EQ(l.deg(a, 0), 0);
    EXPECT_EQ(l.deg(a, 2), 60);
    EXPECT_EQ(l.deg(q, 0), 120);
    l.expectBoardAgrees();
}

TEST(MergeIntegrity, ACakeEmptiedWhileHeldLeavesNoPlateBehindWhereverItIsDropped) {
    // A is picked up; the automatic check then makes it give its only slice to B,
    // and it is dropped on an empty cell while that transfer runs.
    Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_1_0_60_0_0_0_0_0", true);
    Cake* a = l.child(0);
    Cake* b = l.child(1);
    l.sim.press(0, 0);
    l.sim.move(2, 3);
    ASSERT_EQ(l.gm().selection().dragX(), 0);
    a->makeMergeWaiting();
    b->makeMergeWaiting();
    l.gm().mergeQueue().entries() = {{0, 0, 60, 1, 0, 0, 0}};
    l.sim.frames(1);
    ASSERT_EQ(a->situation, Cake::merging);
    l.sim.move(2, 4);
    l.sim.release(2, 4);
    EXPECT_EQ(l.gm().cakeAt(0, 0), a) << "its transfer still expects it at home";
    l.sim.wait(2);
    EXPECT_EQ(a->situation, Cake::empty);
    EXPECT_EQ(l.gm().cakeObject(2, 4), nullptr) << "an invisible empty plate blocks the drop cell";
    EXPECT_EQ(l.gm().cakeObject(0, 0), nullptr);
    EXPECT_EQ(l.deg(b, 0), 120);
    l.expectBoardAgrees();
    EXPECT_TRUE(readLevelCode(l.gm().levelCode(), 4, 6).ok()) << l.gm().levelCode();
}

TEST(MergeIntegrity, ThePrintedCodeReadsBackAfterAnotherCakeTakesAnEmptiedCakesCell) {
    // A gives its only slice to B and is emptied on (0, 0); then C moves onto (0, 0).
    Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_1_0_60_0_0_0_0_0,0_0_0_2_0_60_0_0_0_0");
    Cake* a = l.child(0);
    Cake* c = l.child(2);
    a->makeMergeWaiting();
    l.child(1)->makeMergeWaiting();
    l.gm().mergeQueue().entries() = {{0, 0, 60, 1, 0, 0, 0}};
    l.sim.wait(1.5);
    ASSERT_EQ(a->situation, Cake::empty);
    l.sim.tap(0, 2);
    l.sim.tap(0, 0);
    l.sim.wait(1);
    ASSERT_EQ(l.gm().cakeAt(0, 0), c);
    const std::string code = l.gm().levelCode();
    const LevelCodeReadResult read = readLevelCode(code, 4, 6);
    EXPECT_TRUE(read.ok()) << code << ": " << read.error;
    EXPECT_EQ(code, "0,0_0_1_0_120_0_0_0_0_0,0_0_0_0_0_60_0_0_0_0");
}

TEST(MergeIntegrity, AnEmptiedCakeOnAFreeCellIsStillWrittenWithZeros) {
    // Where it can be read back, an emptied plate keeps its token of zeros.
    Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_1_0_60_0_0_0_0_0");
    l.child(0)->makeMergeWaiting();
    l.child(1)->makeMergeWaiting();
    l.gm().mergeQueue().entries() = {{0, 0, 60, 1, 0, 0, 0}};
    l.sim.wait(1.5);
    EXPECT_EQ(l.gm().levelCode(), "0,0_0_0_0_0_0_0_0_0_0,0_0_1_0_120_0_0_0_0_0");
}

TEST(MergeIntegrity, ADeselectedCakeThatWaitsForAMergeIsIdleAndCanBePickedAgain) {
    // While the queue is busy, N arrives under the selected A and A is matched to
    // give to N. Deselecting A puts it down: idle, no longer pulsing, pickable.
    Level l("0,0_0_0_0_60_0_0_0_0_0,0_0_0_3_60_0_0_0_0_0");
    Cake* a = l.child(0);
    Cake* n = l.child(1);
    l.gm().mergeQueue().setBusy(true);  // a transfer elsewhere holds the queue
    l.sim.tap(0, 3);
    l.sim.tap(0, 1);
    l.sim.tap(0, 0);
    ASSERT_EQ(a->situation, Cake::selected);
    ASSERT_TRUE(l.until([&] { return n->situation == Cake::waitingMerge; }));
    ASSERT_EQ(a->situation, Cake::waitingMerge);
    ASSERT_EQ(l.gm().mergeQueue().entries().size(), 1u);
    l.sim.tap(0, 0);
    EXPECT_EQ(a->situation, Cake::idle);
    EXPECT_EQ(a->dish->localScale(), (eng::Vec3{1, 1, 1}));
    l.sim.tap(0, 0);
    EXPECT_EQ(a->situation, Cake::selected);
    // Picked again, A is no longer waiting: its entry is cancelled when served.
    l.gm().mergeQueue().setBusy(false);
    l.sim.frames(1);
    EXPECT_TRUE(l.sim.session().log.contains("cancelled"));
    EXPECT_EQ(a->situation, Cake::selected);
    EXPECT_EQ(n->situation, Cake::idle);
    EXPECT_EQ(l.deg(a, 0), 60);
    EXPECT_EQ(l.deg(n, 0), 60);
}

TEST(MergeIntegrity, AServedEntryMovesNoMoreThanWasQueued) {
    // C gives 60 up to A, then A gives the 180 it was matched with to B: A holds
    // 240 by then, and B has room for 300, but 180 were queued.
    Level l("0,0_0_1_0_60_0_0_0_0_0,0_0_0_0_180_0_0_0_0_0,0_0_0_1_60_0_0_0_0_0");
    Cake* b = l.child(0);
    Cake* a = l.child(1);
    l.gm().mergeQueue().entries() = {{0, 0, 60, 0, -1, 0, 1}, {0, 0, 180, 1, 0, 0, 0}};
    for (Cake* c : l.gm().cakes()) c->makeMergeWaiting();
    ASSERT_TRUE(l.until([&] { return b->situation == Cake::merging; }));
    EXPECT_EQ(l.deg(a, 0), 60);
    ASSERT_TRUE(l.until([&] { return b->situation == Cake::idle; }));
    EXPECT_EQ(l.deg(b, 0), 240);
    EXPECT_EQ(l.deg(a, 0), 60);
}
