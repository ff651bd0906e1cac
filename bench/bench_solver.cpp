// The solver on the campaign: fewest moves proven for each built-in level, with
// the orders in the game's unshuffled order, one core. Target: every level under
// a second, the whole campaign under ten.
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
        r = solver::fewestMoves(start);
        benchmark::DoNotOptimize(r.moves);
    }
    state.counters["moves"] = r.moves;
    state.counters["states"] = static_cast<double>(r.boards);
    state.counters["states/s"] = r.statesPerSecond();
    if (!r.won || !r.exhaustive) state.SkipWithError("no proven win");
}
BENCHMARK(BM_FewestMovesLevel)->DenseRange(0, 34)->Unit(benchmark::kMillisecond);

void BM_FewestMovesCampaign(benchmark::State& state) {
    const int levels = static_cast<int>(dulcora::builtInLevelCodes().size());
    std::size_t states = 0;
    for (auto _ : state) {
        states = 0;
        for (int p = 0; p < levels; ++p) states += solver::fewestMoves(levelBoard(p)).boards;
    }
    state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_FewestMovesCampaign)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
