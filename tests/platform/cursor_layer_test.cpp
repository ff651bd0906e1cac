// The on-screen cursor layer as a player sees it: drawn at the pointer, above
// the board, with the click ring right after a press and gone soon after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "host/SimDriver.h"
#include "Shots.h"

namespace {

dulcora::SimOptions options(int cursor) {
    dulcora::SimOptions o;
    o.level = "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0";
    o.width = 540;
    o.height = 960;
    o.cursor = cursor;
    return o;
}

}  // namespace

TEST(CursorLayer, FollowsThePointerAndRingsOnAPress) {
    dulcora::SimDriver plain(options(-1));
    dulcora::SimDriver with(options(0));
    for (dulcora::SimDriver* sim : {&plain, &with}) {
        sim->wait(0.3);
        sim->press(2, 2);  // an empty cell: nothing else changes on the board
        sim->frames(2);
    }
    Shot a, b;
    const render::Image before = a.take(plain), after = b.take(with);
    ASSERT_TRUE(before.valid() && after.valid());
    const eng::Vec2 at = with.cellPixel(2, 2);
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    EXPECT_GT(changed(before, after, x + 8, y + 16, 24), 100);  // the hand below its fingertip
    EXPECT_EQ(changed(before, after, 60, 900, 20), 0);          // nowhere near the pointer
    // The ring opens round the fingertip and is gone a moment later, while the
    // pressed hand stays as it is.
    with.frames(30);
    const render::Image later = b.take(with);
    EXPECT_GT(changed(after, later, x, y, 16), 20);
    EXPECT_EQ(changed(after, later, x + 8, y + 30, 6), 0);
}
