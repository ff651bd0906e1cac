/*
 * Fills a draw list with a fixed scene, back to front: backdrop, customers, board, cakes, then the
 * labels. Positions are written in 1080 x 1920 units and scaled on the way in. Nothing is random
 * or kept between calls, so equal arguments append equal commands. Shapes share one mesh, which is
 * fetched anew for each shape because a picture or text in between starts a new command. Picture
 * names used while building must also be in the list of needed pictures.
 */
#include "render/BusyFrame.h"

#include <array>
#include <cmath>

#include "render/Shapes.h"

namespace render {
namespace {

constexpr Rgba kPieColours[6] = {{233, 84, 96, 255},  {250, 190, 70, 255}, {120, 200, 110, 255},
                                 {110, 160, 235, 255}, {190, 120, 220, 255}, {245, 240, 225, 255}};
constexpr int kColumns = 4, kRows = 6;

}  // namespace

std::vector<PictureNeed> busyFramePictures() {
    std::vector<PictureNeed> out;
    // Ten customers are drawn from these five pictures, through i % 5 in buildBusyFrame, so the
    // two counts must change together.
    for (int i = 0; i < 5; ++i) out.push_back({"customer_" + std::to_string(i), 216, 432});
    out.push_back({"order_0", 120, 120});
    out.push_back({"bar", 600, 60});
    return out;
}

namespace {
// One wedge of pie type `type` covering plate angles start .. start + 60.
void wedgeOfType(Mesh& m, Point c, float r, float start, int type, float unit) {
    if (type < 4) {
        pieWedge(m, {c, r, start, 60, 6 * unit}, kPieColours[type]);
    } else if (type == 4) {
        ringWedge(m, {c, r * 0.45f, r, start, 60, 5 * unit}, kPieColours[4]);
        // The pale inner band starts 10 degrees in and sweeps 40, which leaves 10 degrees of the
        // ring's own colour at either end. It is added second so that it lies on top.
        ringWedge(m, {c, r * 0.55f, r * 0.8f, start + 10, 40, 3 * unit}, {250, 250, 250, 255});
    } else {
        pieWedge(m, {c, r, start, 60, 0}, kPieColours[5]);
    }
}
}  // namespace

void buildBusyFrame(DrawList& out, float width, float height, float phase, CakeLoad load) {
    // Width and height scale separately: a 540 x 1920 screen gives s = 0.5 and sy = 1. Sizes that
    // must keep their shape, such as cells, plates and text, use the width's scale alone.
    const float s = width / 1080.0f;
    const float sy = height / 1920.0f;
    auto X = [s](float v) { return v * s; };
    auto Y = [sy](float v) { return v * sy; };

    // Backdrop, counter and board.
    roundedRect(out.mesh(), {0, 0, width, height}, 0, {252, 236, 214, 255});
    roundedRect(out.mesh(), {0, 0, width, Y(560)}, 0, {196, 222, 240, 255});
    roundedRect(out.mesh(), {X(-20), Y(500), X(1120), Y(90)}, X(30), {150, 96, 64, 255});

    // Customers queue behind the counter; the first has a bubble with the order.
    for (int i = 0; i < 10; ++i) {
        PictureDraw p;
        p.name = "customer_" + std::to_string(i % 5);
        // Customers are 216 wide but only 96 apart, so each later one covers part of the one
        // before.
        p.dest = {X(60.0f + 96.0f * i), Y(90.0f + 6.0f * (i % 3)), X(216), Y(432)};
        out.addPicture(p);
    }
    roundedRect(out.mesh(), {X(300), Y(60), X(260), Y(200)}, X(40), {255, 255, 255, 255});
    roundedRectOutline(out.mesh(), {X(300), Y(60), X(260), Y(200)}, X(40), X(6), {90, 60, 40, 255});
    {
        PictureDraw order;
        order.name = "order_0";
        order.dest = {X(370), Y(100), X(120), Y(120)};
        out.addPicture(order);
    }
    TextRun day;
    day.text = "天 12";
    day.x = X(1040);
    day.y = Y(40);
    day.size = 64 * s;
    day.colour = {60, 40, 30, 255};
    day.align = TextAlign::Right;
    out.addText(day);

    const float cell = X(240), gap = X(12);
    // Centres the board: 4 cells of 240 and 3 gaps of 12 make 996, which leaves 42 on either side
    // at width 1080.
    const float boardX = (width - (kColumns * cell + (kColumns - 1) * gap)) / 2;
    const float boardY = Y(680);
    auto cellCentre = [&](int cx, int cy) {
        return Point{boardX + cx * (cell + gap) + cell / 2, boardY + cy * (cell + gap) + cell / 2};
    };
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            roundedRect(out.mesh(), {boardX + x * (cell + gap), boardY + y * (cell + gap), cell, cell}, X(24),
                        (x + y) % 2 ? Rgba{236, 210, 180, 255} : Rgba{228, 200, 168, 255});

    // Sixteen cakes; four of them travel between cells.
    const float plate = X(108);
    // Each entry is from column, from row, to column, to row. Each route keeps to one row or one
    // column, and the step count and path below rely on that.
    const std::array<std::array<int, 4>, 4> travels = {{{0, 0, 3, 0}, {1, 5, 1, 2}, {3, 5, 0, 5}, {2, 1, 2, 4}}};
    int cakeNo = 0;
    for (int y = 0; y < kRows && cakeNo < 16; ++y) {
        for (int x = 0; x < kColumns && cakeNo < 16; ++x) {
            // Leaves out 8 of the 24 cells, so that exactly 16 cakes fill the board down to its
            // last row.
            if ((x + 2 * y) % 3 == 2) continue;
            Point c = cellCentre(x, y);
            // The first four cakes found give up their scanned cell and take a place along their
            // route instead.
            if (cakeNo < 4) {
                const auto& t = travels[cakeNo];
                const Point a = cellCentre(t[0], t[1]), b = cellCentre(t[2], t[3]);
                c = {a.x + (b.x - a.x) * phase, a.y + (b.y - a.y) * phase};
                // The line runs from the cake through the cells still ahead.
                std::vector<LinePoint> path = {{c, {255, 255, 255, 255}}};
                const int steps = std::abs(t[2] - t[0]) + std::abs(t[3] - t[1]);
                for (int k = 1; k <= steps; ++k) {
                    const float f = float(k) / float(steps);
                    // Drops cells already passed. For the first route at phase 0.5, f = 1/3 is
                    // skipped while 2/3 and 1 stay, so the line runs from the cake to columns 2
                    // and 3. At phase 1 only the cake's own point is left.
                    if (f <= phase) continue;
                    path.push_back({cellCentre(t[0] + int(std::lround((t[2] - t[0]) * f)),
                                               t[1] + int(std::lround((t[3] - t[1]) * f))),
                                    {255, 255, 255, 255}});
                }
                polyline(out.mesh(), path, width * 20 / 1000);
            }
            ellipse(out.mesh(), {c.x + X(6), c.y + X(14)}, plate * 1.02f, plate * 0.9f, {60, 30, 10, 70});
            circle(out.mesh(), c, plate, {255, 255, 255, 255});
            ellipseOutline(out.mesh(), c, plate, plate, X(4), {200, 190, 180, 255});
            const float rotation = 60.0f * float(cakeNo % 6);
            if (load == CakeLoad::EveryWedge) {
                // Slots shrink from 0.92 to 0.42 of the plate, largest first, so the outer edge of
                // each stays visible under the next.
                for (int slot = 0; slot < 6; ++slot)
                    for (int k = 0; k < 6; ++k)
                        wedgeOfType(out.mesh(), c, plate * (0.92f - 0.1f * slot), rotation - 60.0f * float(k + 1),
                                    slot, s);
            } else {
                // Two wedges each of three types, one of them the ring type.
                const int types[3] = {cakeNo % 4, 4, (cakeNo + 2) % 6 == 4 ? 5 : (cakeNo + 2) % 6};
                // k / 2 gives each entry two neighbouring wedges. A third entry that would be 4
                // becomes 5, as for cake 2 (2, 4, 5), so a plate has just two ring wedges.
                for (int k = 0; k < 6; ++k)
                    wedgeOfType(out.mesh(), c, plate * 0.92f, rotation - 60.0f * float(k + 1), types[k / 2], s);
            }
            ++cakeNo;
        }
    }

    // Step tray, progress bar and a label or two.
    for (int i = 0; i < 3; ++i) circle(out.mesh(), {X(440.0f + 100 * i), Y(1860)}, X(22), {120, 80, 60, 255});
    PictureDraw bar;
    bar.name = "bar";
    bar.dest = {X(240), Y(620), X(600), Y(40)};
    bar.fill = FillMethod::Horizontal;
    bar.fillAmount = 0.75f;
    out.addPicture(bar);
    TextRun pct;
    pct.text = "75%";
    // This is the middle of the bar: 240 + 600 / 2 across and 620 + 40 / 2 down.
    pct.x = X(540);
    pct.y = Y(640);
    pct.size = 36 * s;
    pct.colour = {255, 255, 255, 255};
    pct.align = TextAlign::Center;
    pct.baseline = TextBaseline::Middle;
    out.addText(pct);
}

}  // namespace render
