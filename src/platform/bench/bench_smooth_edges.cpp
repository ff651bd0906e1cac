// What smooth edges cost, weighed against what a frame costs before anything
// is drawn: the canvas cleared and presented, off-screen at phone size; and
// the busiest built-in level's frame turned into runs of pixels with smooth
// edges and with sharp ones, batched as the canvas batches them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Canvas.h"

#ifdef DULCORA_BENCH_HAS_HOST
#include "host/SimDriver.h"
#include "level/LevelCode.h"
#include "level/LevelTable.h"
#include "render/SceneDraw.h"
#include "BusiestLevel.h"
#include "render/SpanFill.h"
#endif

namespace {

double fastestOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

void BM_ClearAndPresent(benchmark::State& state) {
    std::string error;
    auto canvas = platform::Canvas::offscreen(1080, 1920, {}, &error);
    if (!canvas) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        canvas->clear({0, 0, 0, 255});
        canvas->present();
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastestOf);

#ifdef DULCORA_BENCH_HAS_HOST

// The built-in level with the most slices on its plates, a second into play.
render::DrawList busiestFrame() {
    dulcora::SimOptions o;
    o.level = busiestLevel();
    dulcora::SimDriver sim(o);
    sim.wait(1.5);
    render::DrawList list;
    render::drawScene(*sim.game().scene(), list);
    return list;
}

// Runs of one colour, as the canvas cuts a frame's triangles into batches.
void spans(benchmark::State& state, bool smooth) {
    const render::DrawList list = busiestFrame();
    const render::Mesh& m = list.geometry();
    render::SpanBuilder builder;
    builder.setAntialias(smooth);
    std::size_t runs = 0, partial = 0;
    for (auto _ : state) {
        runs = partial = 0;
        std::size_t i = 0;
        while (i + 2 < m.indices.size()) {
            const render::Vertex& first = m.vertices[m.indices[i]];
            const render::Rgba colour{first.r, first.g, first.b, first.a};
            builder.begin(1080, 1920);
            for (; i + 2 < m.indices.size(); i += 3) {
                const render::Vertex& a = m.vertices[m.indices[i]];
                const render::Vertex& b = m.vertices[m.indices[i + 1]];
                const render::Vertex& c = m.vertices[m.indices[i + 2]];
                if (!(render::Rgba{a.r, a.g, a.b, a.a} == colour)) break;
                builder.addTriangle({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
            }
            for (const render::Span& s : builder.spans()) {
                ++runs;
                partial += s.coverage < 255 ? std::size_t(s.x1 - s.x0) : 0;
            }
        }
    }
    state.counters["runs"] = double(runs);
    state.counters["partly covered pixels"] = double(partial);
}
void BM_BusiestFrameSpansSmooth(benchmark::State& state) { spans(state, true); }
void BM_BusiestFrameSpansSharp(benchmark::State& state) { spans(state, false); }
BENCHMARK(BM_BusiestFrameSpansSmooth)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastestOf);
BENCHMARK(BM_BusiestFrameSpansSharp)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastestOf);

#endif

}  // namespace
