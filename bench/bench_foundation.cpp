// One move's path search and the reading of the largest campaign-style code:
// both run on a player's action, so they must stay far below a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "interaction/PathFinding.h"
#include "level/LevelCode.h"

namespace {

// A mid-game 4 x 6 board: ten cakes standing, the mover crossing from the
// bottom-left corner to the top-right around them.
void BM_PathSearchPartlyBlocked4x6(benchmark::State& state) {
    dulcora::GridGraph graph(4, 6);
    graph.Walls = {{1, 5}, {1, 4}, {2, 4}, {3, 4}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {1, 0}, {0, 0}};
    dulcora::Node* start = graph.node(0, 5);
    dulcora::Node* goal = graph.node(3, 0);
    std::size_t length = 0;
    bool reached = false;
    for (auto _ : state) {
        auto path = dulcora::AStar::Search(graph, start, goal);
        length = path.size();
        reached = !path.empty() && path.back() == goal;
        benchmark::DoNotOptimize(path.data());
    }
    if (!reached) state.SkipWithError("the board has no free path to the goal");
    state.counters["pathLength"] = static_cast<double>(length);
}
BENCHMARK(BM_PathSearchPartlyBlocked4x6);

// Sixteen cakes, the most any campaign level holds, with the rotations and
// amounts the campaign uses.
const std::string kSixteenCakes =
    "0,0_0_0_0_240_60_0_0_0_0,0_60_1_0_0_120_60_0_0_0,0_-60_2_0_180_0_0_120_0_0,0_120_3_0_0_0_240_0_0_0,"
    "0_180_0_1_60_60_60_60_0_0,0_240_1_1_0_300_0_0_0_0,0_300_2_1_120_0_0_120_0_0,0_-120_3_1_0_0_60_180_0_0,"
    "0_0_0_2_0_0_0_0_0_0,0_60_1_2_60_0_0_0_0_0,0_-60_2_2_0_60_0_0_0_0,0_120_3_2_0_0_0_0_0_0,"
    "0_180_0_3_0_0_0_60_0_0,0_240_1_3_0_0_0_0_0_0,0_300_2_3_60_0_0_0_0_0,0_0_3_3_0_0_0_0_0_0";

void BM_ReadSixteenCakeCode(benchmark::State& state) {
    std::size_t cakes = 0;
    for (auto _ : state) {
        auto result = dulcora::readLevelCode(kSixteenCakes, 4, 6);
        cakes = result.cakes.size();
        benchmark::DoNotOptimize(result.cakes.data());
    }
    if (cakes != 16) state.SkipWithError("the code did not read as sixteen cakes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSixteenCakes.size()));
}
BENCHMARK(BM_ReadSixteenCakeCode);

}  // namespace
