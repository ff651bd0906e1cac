// One frame of the busiest built-in level, as the game draws it: the scene
// walked into a draw list (drawScene) and the list drawn (Canvas::draw) by
// SDL's software renderer at 1080 x 1920, off-screen, on one core. That must
// stay under 8 ms. Clearing the canvas first is timed apart: the scene covers
// every pixel, so a front end may leave it out.
#include <benchmark/benchmark.h>

#ifdef DULCORA_BENCH_HAS_HOST

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "cake/Cake.h"
#include "host/SimDriver.h"
#include "cake/Cake.h"
#include "level/Board.h"
#include "level/LevelCode.h"
#include "level/LevelTable.h"
#include "platform/Canvas.h"
#include "render/SceneDraw.h"
#include "BusiestLevel.h"

namespace {

struct Frame {
    std::unique_ptr<dulcora::SimDriver> sim;
    std::unique_ptr<platform::Canvas> canvas;
    render::DrawList list;
};

bool setUp(benchmark::State& state, Frame& f) {
    dulcora::SimOptions o;
    o.level = busiestLevel();
    o.width = 1080;
    o.height = 1920;
    f.sim = std::make_unique<dulcora::SimDriver>(o);
    std::string error;
    f.canvas = platform::Canvas::offscreen(1080, 1920, {}, &error);
    if (!f.canvas) {
        state.SkipWithError(error.c_str());
        return false;
    }
    // The first customer at the counter with its bubble, greeting.
    f.sim->wait(1.5);
    return true;
}

void drawFrame(Frame& f) {
    render::drawScene(*f.sim->game().scene(), f.list);
    f.canvas->draw(f.list);
    f.canvas->present();
}

void report(benchmark::State& state, const Frame& f) {
    state.counters["triangles"] = double(f.list.geometry().triangleCount());
    state.counters["commands"] = double(f.list.commands().size());
}

// The board at rest, the customer greeting.
void BM_BusiestLevelAtRest(benchmark::State& state) {
    Frame f;
    if (!setUp(state, f)) return;
    for (auto _ : state) {
        state.PauseTiming();
        f.canvas->clear({0, 0, 0, 255});
        state.ResumeTiming();
        drawFrame(f);
    }
    report(state, f);
}
// This machine's other work shows up as a long upper tail; the least of the
// repetitions is the frame's own cost.
double fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
BENCHMARK(BM_BusiestLevelAtRest)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The same with the canvas cleared first, as a front end that clears would draw it.
void BM_BusiestLevelAtRestWithClear(benchmark::State& state) {
    Frame f;
    if (!setUp(state, f)) return;
    for (auto _ : state) {
        f.canvas->clear({0, 0, 0, 255});
        drawFrame(f);
    }
    report(state, f);
}
BENCHMARK(BM_BusiestLevelAtRestWithClear)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The scene walk alone, without the rasteriser.
void BM_BusiestLevelSceneWalk(benchmark::State& state) {
    Frame f;
    if (!setUp(state, f)) return;
    for (auto _ : state) {
        render::drawScene(*f.sim->game().scene(), f.list);
        benchmark::DoNotOptimize(f.list.geometry().indices.data());
    }
    report(state, f);
}
BENCHMARK(BM_BusiestLevelSceneWalk)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Frame after frame of play: a cake picked and sent across the board with its
// path line, then whatever merges follow; the game's own step is not timed.
void BM_BusiestLevelInPlay(benchmark::State& state) {
    Frame f;
    if (!setUp(state, f)) return;
    const dulcora::Board& board = *f.sim->board();
    // Any cake, sent to the farthest free cell it can reach, shows the longest line.
    auto startMove = [&] {
        for (dulcora::Cake* c : f.sim->cakes()) {
            if (!c->gameObject()->activeSelf() || !c->isSelectionAvailable()) continue;
            for (int y = board.height() - 1; y >= 0; --y)
                for (int x = board.width() - 1; x >= 0; --x)
                    if (!board.cakeObject(x, y)) {
                        f.sim->tap(c->xGrid, c->yGrid);
                        f.sim->tap(x, y);
                        return;
                    }
        }
    };
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frame++ % 90 == 0) startMove();
        f.sim->frames(1);
        f.canvas->clear({0, 0, 0, 255});
        state.ResumeTiming();
        drawFrame(f);
    }
    report(state, f);
}
BENCHMARK(BM_BusiestLevelInPlay)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

#endif
