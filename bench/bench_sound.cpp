// What the tune costs a sample: made from its formula, made by the stepped
// oscillators that play it, and mixed as a sound device asks for it. Music
// plays all the time the game is open, so its cost a sample is its idle cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sound/Mixer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 1024;  // what the desktop's device asks for at a time

// Walks the whole loop a block an iteration, so every note of the tune counts.
template <typename Make>
void tuneBlocks(benchmark::State& state, Make make) {
    const sound::Music music(kRate);
    std::vector<float> out(kFrames);
    int64_t at = 0;
    for (auto _ : state) {
        make(music, at, out.data());
        benchmark::DoNotOptimize(out.data());
        at = (at + kFrames) % music.loopLength();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_TuneFromItsFormula(benchmark::State& state) {
    tuneBlocks(state, [](const sound::Music& music, int64_t at, float* out) {
        for (int i = 0; i < kFrames; ++i) out[i] = music.sampleAt(at + i);
    });
}
BENCHMARK(BM_TuneFromItsFormula);

void BM_TuneRendered(benchmark::State& state) {
    tuneBlocks(state, [](const sound::Music& music, int64_t at, float* out) { music.render(at, out, kFrames); });
}
BENCHMARK(BM_TuneRendered);

// The desktop's sound thread with music on and nothing else playing.
void BM_MixerPlayingTheTune(benchmark::State& state) {
    sound::Mixer mixer(kRate);
    std::vector<float> out(kFrames);
    for (auto _ : state) {
        mixer.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_MixerPlayingTheTune);

}  // namespace
