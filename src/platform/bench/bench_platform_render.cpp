// Drawing the busiest frame with SDL's software renderer at full phone size,
// off-screen, on one core: the frame must stay well inside its budget.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Canvas.h"
#include "render/BusyFrame.h"

namespace {

// Stand-ins for the game's pictures: soft-edged, partly transparent figures.
render::Image standIn(int w, int h, render::Rgba c) {
    render::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            const float d = dx * dx + dy * dy;
            if (d < 1) img.set(x, y, {c.r, c.g, c.b, static_cast<uint8_t>(d > 0.8f ? 128 : 255)});
        }
    return img;
}

std::unique_ptr<platform::Canvas> phoneCanvas(benchmark::State& state) {
    std::string error;
    auto canvas = platform::Canvas::offscreen(1080, 1920, {}, &error);
    if (!canvas) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    for (const render::PictureNeed& need : render::busyFramePictures())
        canvas->pictures().add(need.name, standIn(need.width, need.height, {200, 120, 90, 255}));
    return canvas;
}

void busyFrame(benchmark::State& state, render::CakeLoad load) {
    auto canvas = phoneCanvas(state);
    if (!canvas) return;
    render::DrawList list;
    int frame = 0;
    for (auto _ : state) {
        list.clear();
        render::buildBusyFrame(list, 1080, 1920, float(frame++ % 100) / 100.0f, load);
        canvas->clear({0, 0, 0, 255});
        canvas->draw(list);
        canvas->present();
    }
    state.counters["triangles"] = double(list.geometry().triangleCount());
}

// Every plate full: the busiest frame a level really shows.
void BM_SoftwareBusyFrame(benchmark::State& state) { busyFrame(state, render::CakeLoad::FullPlates); }
BENCHMARK(BM_SoftwareBusyFrame)->Unit(benchmark::kMillisecond);

// All 36 wedges of every cake drawn, stacked: far past anything a level shows.
void BM_SoftwareEveryWedgeFrame(benchmark::State& state) { busyFrame(state, render::CakeLoad::EveryWedge); }
BENCHMARK(BM_SoftwareEveryWedgeFrame)->Unit(benchmark::kMillisecond);

// Drawing alone, without building the frame, to see the rasteriser's share.
void BM_SoftwareBusyFrameDrawOnly(benchmark::State& state) {
    auto canvas = phoneCanvas(state);
    if (!canvas) return;
    render::DrawList list;
    render::buildBusyFrame(list, 1080, 1920, 0.5f);
    for (auto _ : state) {
        canvas->clear({0, 0, 0, 255});
        canvas->draw(list);
        canvas->present();
    }
}
BENCHMARK(BM_SoftwareBusyFrameDrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace
