#pragma once
// Searches over the player's moves on the board model: the fewest moves that win,
// proven by a breadth-first search over settled boards (each board once), and a
// quicker best-first search for any win.
#include <cstddef>
#include <vector>

#include "solver/Board.h"

namespace solver {

struct SearchLimits {
    int maxMoves = 40;                 // no line longer than this is looked for
    std::size_t maxStates = 4000000;   // boards kept before the search gives up
};

struct SearchResult {
    bool won = false;
    // Every board reachable within the move bound was searched (no state limit hit):
    // a win, when found, has the fewest moves; none found means none within the bound.
    bool exhaustive = false;
    // Searched to the end: no board reachable by any number of moves wins.
    bool unwinnable = false;
    int moves = 0;
    std::size_t boards = 0;  // distinct settled boards seen
    double seconds = 0;
    std::vector<Move> line;  // the winning moves, in order, when won
    double statesPerSecond() const { return seconds > 0 ? static_cast<double>(boards) / seconds : 0; }
};

// Fewest moves first; every settled board is expanded once.
SearchResult fewestMoves(const Board& start, const SearchLimits& limits = {});

// Best-first, fewest pieces left first: finds some win quickly, not the shortest.
SearchResult searchWin(const Board& start, std::size_t boardLimit = 200000);

}  // namespace solver
