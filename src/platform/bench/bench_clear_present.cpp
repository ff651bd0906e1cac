// What a frame costs before anything is drawn: the canvas cleared and
// presented, off-screen at phone size. The busiest level's frame
// (bench_scene_draw) is measured against it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Canvas.h"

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

}  // namespace
