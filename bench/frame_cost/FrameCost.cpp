// dulcora-frame-cost: what one shown frame costs the game itself, a step and
// its drawing into a draw list as the page and the desktop make it (the kept
// scene brought up to date, and the list of what reaches into the boxes that
// changed, or the whole list when most did), on the busiest kind of level
// while it is played. Built natively and for the browser, so the two can be
// set side by side.
//
//   dulcora-frame-cost [FRAMES] [REPEATS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/SimDriver.h"
#include "render/DrawList.h"
#include "render/KeptScene.h"
#include "render/SceneDraw.h"
#include "ChangedArea.h"

namespace {

// Sixteen cakes and free cells between them, customers coming and going.
const char* kBusy =
    "0,0_0_0_0_120_60_0_0_0_0,0_60_1_0_0_60_120_0_0_0,0_120_2_0_60_0_0_120_0_0,0_180_3_0_0_0_60_60_0_0,"
    "0_0_0_2_60_60_60_0_0_0,0_60_1_2_0_120_0_60_0_0,0_120_2_2_120_0_60_0_0_0,0_180_3_2_0_60_0_0_120_0,"
    "0_0_0_4_0_0_120_60_0_0,0_60_1_4_60_0_0_0_60_60,0_120_2_4_0_60_60_0_0_0,0_180_3_4_120_0_0_0_0_60,"
    "0_0_0_5_0_0_0_60_60_0,0_60_1_5_60_60_0_0_0_0,0_120_2_5_0_0_120_0_0_60,0_180_3_5_0_120_0_60_0_0";

using Clock = std::chrono::steady_clock;

// How far past a box the page's lists reach, as it draws them.
constexpr float kReach = 2;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    static render::GamePictures pictures;
    double best = 1e30, bestStep = 0, bestDraw = 0;
    std::size_t bestTriangles = 0;
    for (int r = 0; r < repeats; ++r) {
        std::size_t triangles = 0, lists = 0;
        dulcora::SimOptions o;
        o.level = kBusy;
        o.seed = 1;
        o.width = 780;  // a phone's drawing pixels
        o.height = 1688;
        o.platform.pictures = &pictures;
        dulcora::SimDriver sim(o);
        render::DrawList list;
        render::KeptScene kept(web::textBounds);
        web::ChangedArea changed;
        Clock::duration drawing{};
        sim.game().onDraw = [&](eng::Scene& scene) {
            const auto t = Clock::now();
            if (kept.update(scene)) {
                const int w = scene.game().screenWidth(), h = scene.game().screenHeight();
                const std::vector<web::PixelBox>& boxes =
                    kept.whole() ? std::vector<web::PixelBox>{{0, 0, w, h}} : changed.covering(kept.changes(), w, h);
                if (boxes.size() == 1 && boxes[0] == web::PixelBox{0, 0, w, h}) {
                    kept.fullList(list);
                } else if (!boxes.empty()) {
                    render::Area within;
                    for (const web::PixelBox& b : boxes)
                        within.add(render::Area{float(b.x0), float(b.y0), float(b.x1), float(b.y1)});
                    kept.listWithin(within, kReach, list);
                }
                triangles += list.geometry().triangleCount();
                ++lists;
            }
            drawing += Clock::now() - t;
        };
        sim.frames(60);  // customers walk in first
        drawing = {};
        const auto start = Clock::now();
        // Play goes on while it is timed: every half second a tap on one
        // cell and then another, the same cells every run, so cakes travel,
        // slices flow and orders are served as in a game.
        for (int done = 0, turn = 0; done < frames; ++turn) {
            if (frames - done >= 32) {
                sim.tap((turn * 7 + 1) % 4, (turn * 5 + 2) % 6);
                sim.tap((turn * 3 + 2) % 4, (turn * 11 + 3) % 6);
                sim.frames(28);
                done += 32;
            } else {
                sim.frames(frames - done);
                done = frames;
            }
        }
        const double total = millis(Clock::now() - start) / frames;
        const double draw = millis(drawing) / frames;
        if (total < best) {
            best = total;
            bestDraw = draw;
            bestStep = total - draw;
            bestTriangles = lists ? triangles / lists : 0;
        }
        sim.game().onDraw = nullptr;
    }
    std::printf("frame: %.4f ms (step %.4f ms, drawing %.4f ms), %zu triangles a list, best of %d x %d frames\n",
                best, bestStep, bestDraw, bestTriangles, repeats, frames);
    return 0;
}
