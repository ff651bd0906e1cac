// Tessellation cost: the busiest frame is rebuilt from shapes every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "render/BusyFrame.h"
#include "render/Shapes.h"

namespace {

// Every benchmark here refills one reused buffer per iteration and passes its index pointer to
// DoNotOptimize, so the geometry counts as used. The buffer outlives the loop, so the counters
// read afterwards describe the last iteration's output.
void BM_BusyFrameTessellation(benchmark::State& state) {
    render::DrawList list;
    for (auto _ : state) {
        // Without this the iterations would pile up in one list, and the counters would grow with
        // the iteration count.
        list.clear();
        render::buildBusyFrame(list, 1080, 1920, 0.4f);
        benchmark::DoNotOptimize(list.geometry().indices.data());
    }
    state.counters["triangles"] = double(list.geometry().triangleCount());
    state.counters["vertices"] = double(list.geometry().vertices.size());
}
BENCHMARK(BM_BusyFrameTessellation)->Unit(benchmark::kMicrosecond);

void BM_FilletedWedge(benchmark::State& state) {
    render::Mesh mesh;
    for (auto _ : state) {
        mesh.clear();
        render::pieWedge(mesh, {{540, 960}, 100, 30, 60, 6}, {255, 0, 0, 255});
        benchmark::DoNotOptimize(mesh.indices.data());
    }
    state.counters["triangles"] = double(mesh.triangleCount());
}
BENCHMARK(BM_FilletedWedge);

void BM_RingWedge(benchmark::State& state) {
    render::Mesh mesh;
    for (auto _ : state) {
        mesh.clear();
        render::ringWedge(mesh, {{540, 960}, 45, 100, 30, 60, 5}, {255, 0, 0, 255});
        benchmark::DoNotOptimize(mesh.indices.data());
    }
    state.counters["triangles"] = double(mesh.triangleCount());
}
BENCHMARK(BM_RingWedge);

void BM_PathLine(benchmark::State& state) {
    std::vector<render::LinePoint> pts;
    // Filled before the timed loop, so only the polyline is measured. Integer division gives
    // points equal heights in pairs while x wraps after four: i = 3 lands on (906, 1052), i = 4
    // back on (150, 1304).
    for (int i = 0; i < 8; ++i)
        pts.push_back({{150.0f + 252.0f * float(i % 4), 800.0f + 252.0f * float(i / 2)}, {255, 255, 255, 255}});
    render::Mesh mesh;
    for (auto _ : state) {
        mesh.clear();
        render::polyline(mesh, pts, 21.6f);
        benchmark::DoNotOptimize(mesh.indices.data());
    }
    state.counters["triangles"] = double(mesh.triangleCount());
}
BENCHMARK(BM_PathLine);

}  // namespace
