// dulcora-frame-cost: what one shown frame costs the game itself, a step and
// its drawing into a draw list, on the busiest kind of level while it is played. Built natively
// and for the browser, so the two can be set side by side.
//
//   dulcora-frame-cost [FRAMES] [REPEATS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/SimDriver.h"
#include "render/DrawList.h"
#include "render/SceneDraw.h"

namespace {

// Sixteen cakes and free cells between them, customers coming and going.
const char* kBusy =
    "0,0_0_0_0_120_60_0_0_0_0,0_60_1_0_0_60_120_0_0_0,0_120_2_0_60_0_0_120_0_0,0_180_3_0_0_0_60_60_0_0,"
    "0_0_0_2_60_60_60_0_0_0,0_60_1_2_0_120_0_60_0_0,0_120_2_2_120_0_60_0_0_0,0_180_3_2_0_60_0_0_120_0,"
    "0_0_0_4_0_0_120_60_0_0,0_60_1_4_60_0_0_0_60_60,0_120_2_4_0_60_60_0_0_0,0_180_3_4_120_0_0_0_0_60,"
    "0_0_0_5_0_0_0_60_60_0,0_60_1_5_60_60_0_0_0_0,0_120_2_5_0_0_120_0_0_60,0_180_3_5_0_120_0_60_0_0";

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    static render::GamePictures pictures;
    double best = 1e30, bestStep = 0, bestDraw = 0;
    std::size_t triangles = 0;
    for (int r = 0; r < repeats; ++r) {
        dulcora::SimOptions o;
        o.level = kBusy;
        o.seed = 1;
        o.width = 780;  // a phone's drawing pixels
        o.height = 1688;
        o.platform.pictures = &pictures;
        dulcora::SimDriver sim(o);
        render::DrawList list;
        Clock::duration drawing{};
        sim.game().onDraw = [&](eng::Scene& scene) {
            const auto t = Clock::now();
            render::drawScene(scene, list);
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
        triangles = list.geometry().triangleCount();
        if (total < best) {
            best = total;
            bestDraw = draw;
            bestStep = total - draw;
        }
        sim.game().onDraw = nullptr;
    }
    std::printf("frame: %.4f ms (step %.4f ms, drawing %.4f ms), %zu triangles, best of %d x %d frames\n", best,
                bestStep, bestDraw, triangles, repeats, frames);
    return 0;
}
