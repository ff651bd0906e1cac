// Where the page draws a frame again: the boxes round the areas where
// something changed, and little else.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "ChangedArea.h"

using render::Area;
using web::ChangedArea;
using web::PixelBox;

namespace {

// Canvas size in pixels, used both as the clipping limit and as the whole that shares are measured
// against.
constexpr int kW = 780, kH = 1688;

Area box(float x0, float y0, float x1, float y1) {
    Area a;
    a.add(x0, y0);
    a.add(x1, y1);
    return a;
}

// One single box must hold the whole rectangle; two boxes that cover it only between them do not
// count.
bool covers(const std::vector<PixelBox>& boxes, float x0, float y0, float x1, float y1) {
    for (const PixelBox& b : boxes)
        if (b.x0 <= x0 && b.y0 <= y0 && b.x1 >= x1 && b.y1 >= y1) return true;
    return false;
}

// Overlapping boxes are counted twice, so the result is never less than the share really covered.
double share(const std::vector<PixelBox>& boxes) {
    double a = 0;
    for (const PixelBox& b : boxes) a += double(b.x1 - b.x0) * double(b.y1 - b.y0);
    return a / (double(kW) * kH);
}

render::TextRun text(const char* t, float x, float y, render::TextAlign align) {
    render::TextRun run;
    run.text = t;
    run.x = x;
    run.y = y;
    run.size = 36;
    run.align = align;
    return run;
}

}  // namespace

TEST(ChangedArea, BoxesHoldWhatChangedAndLittleElse) {
    // Thirty squares of 10 by 10 in six columns and five rows, the last at (650, 1320). Together
    // they fill about 0.2% of the canvas, but the limit on the number of boxes forces wider ones,
    // hence the loose bound of 0.6.
    std::vector<Area> scattered;
    for (int i = 0; i < 30; ++i) {
        const float x = float(i % 6) * 130, y = float(i / 6) * 330;
        scattered.push_back(box(x, y, x + 10, y + 10));
    }
    struct Case {
        const char* what;
        std::vector<Area> changed;
        std::vector<std::array<float, 4>> covered;  // x0 y0 x1 y1 that must be drawn again
        double most;                                // share of the canvas at most
    };
    // The bounds tell good boxes from lazy ones. For the two distant changes, one box over both
    // would be 722 by 1620, about 89% of the canvas against the 1% allowed. The last area fills
    // about 64%, and there the full canvas is expected.
    const std::vector<Case> cases = {
        {"nothing changed", {}, {}, 0},
        {"an empty area", {Area{}}, {}, 0},
        {"a square that moved: where it was and where it is",
         {box(100, 1400, 160, 1460), box(130, 1410, 190, 1470)},
         {{{100, 1400, 160, 1460}}, {{130, 1410, 190, 1470}}}, 0.02},
        {"two changes far apart: two small boxes, not one over both",
         {box(10, 10, 42, 40), box(700, 1600, 732, 1630)},
         {{{10, 10, 42, 40}}, {{700, 1600, 732, 1630}}}, 0.01},
        {"a text run that changed, wherever the browser's font puts its glyphs",
         {web::textBounds(text("天 2", 390, 40, render::TextAlign::Center))},
         {{{330, 25, 450, 90}}}, 0.02},
        {"a right-aligned text run", {web::textBounds(text("pay", 700, 1200, render::TextAlign::Right))},
         {{{580, 1190, 700, 1240}}}, 0.03},
        {"a shape reaching far off the canvas: only the part on it counts",
         {box(-1e30f, 1500, 60, 1560)}, {{{0, 1500, 60, 1560}}}, 0.05},
        {"an area wholly off the canvas", {box(-500, -500, -100, -100), box(2000, 3000, 2100, 3100)}, {}, 0},
        {"a corner that is not a number: the rest of it counts", {box(NAN, 10, 40, 40)}, {{{40, 10, 40, 40}}}, 0.01},
        {"many small changes: a few boxes over all of them", scattered,
         {{{0, 0, 10, 10}}, {{650, 1320, 660, 1330}}}, 0.6},
        {"most of the canvas: all of it", {box(0, 0, 700, 1200)}, {{{0, 0, float(kW), float(kH)}}}, 1},
    };
    // Since it is reused, nothing left over from one case may show in the boxes of the next.
    ChangedArea area;  // one for all, as the page keeps one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PixelBox> boxes = area.covering(c.changed, kW, kH);
        // An empty list of covered rectangles is a demand of its own: no box at all may come back.
        if (c.covered.empty()) {
            EXPECT_TRUE(boxes.empty());
        }
        for (const auto& r : c.covered) EXPECT_TRUE(covers(boxes, r[0], r[1], r[2], r[3])) << r[0] << " " << r[1];
        EXPECT_LE(share(boxes), c.most);
        EXPECT_LE(boxes.size(), ChangedArea::kMostBoxes);
        // Boxes must be clipped to the canvas, even for areas that reach far outside it. x1 and y1
        // are end edges, so they may equal the width and height.
        for (const PixelBox& b : boxes) {
            EXPECT_GE(b.x0, 0);
            EXPECT_GE(b.y0, 0);
            EXPECT_LE(b.x1, kW);
            EXPECT_LE(b.y1, kH);
        }
    }
}
