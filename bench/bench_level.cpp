// The level screen under load: a busy frame, the merge checks on a full board,
// and how fast a whole level plays headless.
#include <benchmark/benchmark.h>

#include "cake/Cake.h"
#include "engine/Log.h"
#include "host/SimDriver.h"
#include "level/LevelControl.h"
#include "level/LevelTable.h"
#include "merge/MergeQueue.h"
#include "progress/saveData.h"

using namespace dulcora;

namespace {

// Sixteen cakes, free cells between them, plenty of shared types for chains.
const char* kBusy =
    "0,0_0_0_0_120_60_0_0_0_0,0_60_1_0_0_60_120_0_0_0,0_120_2_0_60_0_0_120_0_0,0_180_3_0_0_0_60_60_0_0,"
    "0_0_0_2_60_60_60_0_0_0,0_60_1_2_0_120_0_60_0_0,0_120_2_2_120_0_60_0_0_0,0_180_3_2_0_60_0_0_120_0,"
    "0_0_0_4_0_0_120_60_0_0,0_60_1_4_60_0_0_0_60_60,0_120_2_4_0_60_60_0_0_0,0_180_3_4_120_0_0_0_0_60,"
    "0_0_0_5_0_0_0_60_60_0,0_60_1_5_60_60_0_0_0_0,0_120_2_5_0_0_120_0_0_60,0_180_3_5_0_120_0_60_0_0";

// Every cell full: 24 plates sharing types with their neighbours.
std::string fullBoard() {
    std::string code = "0";
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            int a = (x + y) % 4, b = (x + 2 * y + 1) % 4;
            int d[6] = {0, 0, 0, 0, 0, 0};
            d[a] += 120;
            d[b] += 60;
            code += ",0_0_" + std::to_string(x) + "_" + std::to_string(y);
            for (int k : d) code += "_" + std::to_string(k);
        }
    return code;
}

SimOptions level(const std::string& code, bool drag) {
    SimOptions o;
    o.level = code;
    o.drag = drag;
    return o;
}

void BM_FrameTickBusyLevelWithChain(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SimDriver sim(level(kBusy, true));
        // Drop a cake between neighbours that share types: a chain follows.
        sim.press(1, 2);
        sim.move(1, 3);
        sim.release(1, 3);
        state.ResumeTiming();
        for (int i = 0; i < 240; ++i) sim.game().step();
        frames += 240;
        state.PauseTiming();
        sim.session().log.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(frames);
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FrameTickBusyLevelWithChain)->Unit(benchmark::kMillisecond);

void BM_CheckMergeFullBoard(benchmark::State& state) {
    SimDriver sim(level(fullBoard(), false));
    LevelControl& gm = *sim.manager();
    for (auto _ : state) {
        gm.checkMerge(1, 2);
        state.PauseTiming();
        gm.mergeQueue().clear();
        for (Cake* c : gm.cakes()) c->makeIdle();
        sim.session().log.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckMergeFullBoard)->Unit(benchmark::kMicrosecond);

void BM_AutoCheckFullBoard(benchmark::State& state) {
    SimDriver sim(level(fullBoard(), false));
    LevelControl& gm = *sim.manager();
    for (auto _ : state) {
        gm.autoCheck();
        state.PauseTiming();
        gm.mergeQueue().clear();
        gm.mergeQueue().proposals().clear();
        for (Cake* c : gm.cakes()) c->makeIdle();
        sim.session().log.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoCheckFullBoard)->Unit(benchmark::kMicrosecond);

// Day 3 played to the win and on to the menu: moves, a chain, deliveries and
// customers, counted in game seconds per CPU second.
void BM_SimulationSpeedWholeLevel(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        SimDriver sim(level(builtInLevelCodes()[2], false));
        // (0, 4) 120, (1, 1) 180, (3, 3) 300, (2, 5) 120 of type 0: two whole cakes.
        const int moves[3][4] = {{3, 3, 1, 2}, {0, 4, 1, 5}, {1, 1, 1, 4}};
        for (const auto& m : moves) {
            sim.tap(m[0], m[1]);
            sim.tap(m[2], m[3]);
            sim.wait(3.0);
        }
        sim.wait(3.0);  // the last customer pays, the menu follows
        if (sim.session().progress.winNum != 1) state.SkipWithError("level not won");
        gameSeconds += sim.game().time();
    }
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulationSpeedWholeLevel)->Unit(benchmark::kMillisecond);

}  // namespace
