// The solver on the campaign, one core, orders in the game's unshuffled order:
// the tools' search (fewest moves while its million boards last, then the
// shortest of a few quick searches) per level, and the whole campaign. Target:
// every level under a second with its fewest moves proven, the campaign under
// ten seconds. The counters say which levels get their proof.
#include <benchmark/benchmark.h>

#include <string>

#include "level/LevelCode.h"
#include "level/LevelTable.h"
#include "solver/Board.h"
#include "solver/Search.h"

namespace {

solver::Board levelBoard(int position) {
    const std::string& code = dulcora::builtInLevelCodes().at(static_cast<size_t>(position));
    auto read = dulcora::readLevelCode(code, solver::kW, solver::kH);
    return solver::Board(read.cakes, solver::ordersOf(read.cakes));
}

void BM_FewestMovesLevel(benchmark::State& state) {
    const solver::Board start = levelBoard(static_cast<int>(state.range(0)));
    solver::SearchResult r;
    for (auto _ : state) {
        r = solver::solve(start);
        benchmark::DoNotOptimize(r.moves);
    }
    state.counters["moves"] = r.moves;
    state.counters["fewest>="] = r.lowerBound;
    state.counters["proven"] = r.fewestProven ? 1 : 0;
    state.counters["states"] = static_cast<double>(r.boards);
    state.counters["states/s"] = r.statesPerSecond();
    if (!r.won) state.SkipWithError("no win found");
}
BENCHMARK(BM_FewestMovesLevel)->DenseRange(0, 34)->Unit(benchmark::kMillisecond);

void BM_FewestMovesCampaign(benchmark::State& state) {
    const int levels = static_cast<int>(dulcora::builtInLevelCodes().size());
    std::size_t states = 0;
    int proven = 0;
    for (auto _ : state) {
        states = 0;
        proven = 0;
        for (int p = 0; p < levels; ++p) {
            const solver::SearchResult r = solver::solve(levelBoard(p));
            states += r.boards;
            proven += r.fewestProven ? 1 : 0;
        }
    }
    state.counters["states"] = static_cast<double>(states);
    state.counters["proven"] = proven;
}
BENCHMARK(BM_FewestMovesCampaign)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
