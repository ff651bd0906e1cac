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
    // Boards the search may look at (kept or only checked for a win) before it
    // gives up; about a million a second on one core, at most ~110 bytes each kept.
    std::size_t maxStates = 1000000;
    // Memory the search may hold for its boards: it gives up at this budget (and
    // when the machine refuses memory) rather than fail. 1 GiB fits a browser's
    // memory and leaves a small machine room.
    std::size_t maxBytes = std::size_t(1) << 30;
};

struct SearchResult {
    bool won = false;
    // Every board reachable within the move bound was searched (no state limit hit):
    // a win, when found, has the fewest moves; none found means none within the bound.
    bool exhaustive = false;
    // Searched to the end: no board reachable by any number of moves wins.
    bool unwinnable = false;
    int moves = 0;
    // No line shorter than this wins: every line of fewer moves was searched.
    int lowerBound = 0;
    // The line has the fewest moves there are (its length meets the lower bound).
    bool fewestProven = false;
    // The search stopped at its memory budget (or the machine had no more).
    bool outOfMemory = false;
    std::size_t boards = 0;  // distinct settled boards seen
    double seconds = 0;
    std::vector<Move> line;  // the winning moves, in order, when won
    double statesPerSecond() const { return seconds > 0 ? static_cast<double>(boards) / seconds : 0; }
};

// Fewest moves first; every settled board is expanded once.
SearchResult fewestMoves(const Board& start, const SearchLimits& limits = {});

// Best-first, fewest pieces left first: finds some win quickly, not the shortest.
// `weight` trades pieces left against moves made; `settingOffOnly` tries only
// moves that set off a transfer.
SearchResult searchWin(const Board& start, std::size_t boardLimit = 200000, int weight = 4,
                       bool settingOffOnly = false, std::size_t maxBytes = SearchLimits{}.maxBytes);

// The tools' answer: the fewest-move search while it has room; past that the
// shortest line a few best-first searches find, proven fewest when it is no
// longer than the bound the first search reached.
SearchResult solve(const Board& start, const SearchLimits& limits = {});

}  // namespace solver
