// Where the page draws a frame again: the boxes round what changed between
// two draw lists, and nothing else.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "ChangedArea.h"

using render::DrawList;
using web::ChangedArea;
using web::PixelBox;

namespace {

constexpr int kW = 780, kH = 1688;

// A square of side `s` at (x, y) as two triangles.
void square(DrawList& l, float x, float y, float s, render::Rgba c = {200, 100, 50, 255}) {
    render::Mesh& m = l.mesh();
    const uint32_t a = m.add(x, y, c), b = m.add(x + s, y, c), d = m.add(x, y + s, c), e = m.add(x + s, y + s, c);
    m.triangle(a, b, d);
    m.triangle(d, b, e);
}

// A board of squares, the same every time it is built.
void board(DrawList& l) {
    for (int i = 0; i < 40; ++i) square(l, 20.0f + float(i % 8) * 90, 300.0f + float(i / 8) * 90, 80);
}

void text(DrawList& l, const char* t, float x, float y, render::TextAlign align = render::TextAlign::Left) {
    render::TextRun run;
    run.text = t;
    run.x = x;
    run.y = y;
    run.size = 36;
    run.align = align;
    l.addText(run);
}

bool covers(const std::vector<PixelBox>& boxes, float x0, float y0, float x1, float y1) {
    for (const PixelBox& b : boxes)
        if (b.x0 <= x0 && b.y0 <= y0 && b.x1 >= x1 && b.y1 >= y1) return true;
    return false;
}

double share(const std::vector<PixelBox>& boxes) {
    double a = 0;
    for (const PixelBox& b : boxes) a += double(b.x1 - b.x0) * double(b.y1 - b.y0);
    return a / (double(kW) * kH);
}

}  // namespace

TEST(ChangedArea, BoxesHoldWhatChangedAndLittleElse) {
    struct Case {
        const char* what;
        std::function<void(DrawList&)> before, now;
        std::vector<std::array<float, 4>> covered;  // x0 y0 x1 y1 that must be drawn again
        double most;                                // share of the canvas at most
    };
    const std::vector<Case> cases = {
        {"the same frame", board, board, {}, 0},
        {"a square that moved: where it was and where it is",
         [](DrawList& l) { board(l); square(l, 100, 1400, 60); },
         [](DrawList& l) { board(l); square(l, 130, 1410, 60); },
         {{{100, 1400, 160, 1460}}, {{130, 1410, 190, 1470}}}, 0.02},
        {"a square that came in the middle of the drawing",
         [](DrawList& l) { square(l, 0, 0, 700); board(l); },
         [](DrawList& l) { square(l, 0, 0, 700); square(l, 500, 1500, 40); board(l); },
         {{{500, 1500, 540, 1540}}}, 0.01},
        {"two changes far apart: two small boxes, not one over both",
         [](DrawList& l) { square(l, 10, 10, 30); board(l); square(l, 700, 1600, 30); },
         [](DrawList& l) { square(l, 12, 10, 30); board(l); square(l, 702, 1600, 30); },
         {{{10, 10, 42, 40}}, {{700, 1600, 732, 1630}}}, 0.01},
        {"one square moved before the board and one came after it: the board between is left alone",
         [](DrawList& l) { square(l, 10, 10, 30); board(l); square(l, 600, 1600, 20); },
         [](DrawList& l) { square(l, 14, 10, 30); board(l); square(l, 300, 1500, 40); square(l, 600, 1600, 20); },
         {{{10, 10, 44, 40}}, {{300, 1500, 340, 1540}}}, 0.01},
        {"a text run that changed",
         [](DrawList& l) { board(l); text(l, "天 1", 390, 40, render::TextAlign::Center); },
         [](DrawList& l) { board(l); text(l, "天 2", 390, 40, render::TextAlign::Center); },
         {{{360, 40, 420, 76}}}, 0.02},
        {"a text run that went: where it was",
         [](DrawList& l) { board(l); text(l, "pay", 100, 1200); },
         board, {{{100, 1200, 160, 1240}}}, 0.03},
        {"a shape reaching far off the canvas: only the part on it counts",
         board,
         [](DrawList& l) {
             board(l);
             render::Mesh& m = l.mesh();
             m.triangle(m.add(-1e30f, 1500, {}), m.add(60, 1500, {}), m.add(60, 1560, {}));
         },
         {{{0, 1500, 60, 1560}}}, 0.05},
        {"most of the canvas: all of it", board,
         [](DrawList& l) { square(l, 0, 0, 1100, {1, 2, 3, 255}); board(l); },
         {{{0, 0, float(kW), float(kH)}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList before, now;
        c.before(before);
        c.now(now);
        ChangedArea area;
        const std::vector<PixelBox> boxes = area.between(now, before, kW, kH);
        if (c.covered.empty()) {
            EXPECT_TRUE(boxes.empty());
        }
        for (const auto& r : c.covered) EXPECT_TRUE(covers(boxes, r[0], r[1], r[2], r[3])) << r[0] << " " << r[1];
        EXPECT_LE(share(boxes), c.most);
        EXPECT_LE(boxes.size(), ChangedArea::kMostBoxes);
        for (const PixelBox& b : boxes) {
            EXPECT_GE(b.x0, 0);
            EXPECT_GE(b.y0, 0);
            EXPECT_LE(b.x1, kW);
            EXPECT_LE(b.y1, kH);
        }
    }
}
