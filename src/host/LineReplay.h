#pragma once
// Plays a solver's line through the real headless game, one tap-and-target move
// at a time, waiting for the board to come to rest between moves and holding the
// real board against the model's prediction after every move. The tools trust no
// line that has not been played this way.
#include <string>
#include <vector>

#include "host/SimDriver.h"
#include "overlays/hint.h"
#include "solver/Board.h"
#include "solver/Search.h"

namespace dulcora {

// Steps frames until the board is at rest; false when it is not within `seconds`.
bool waitForRest(SimDriver& sim, double seconds);

// The first cell where the real board and the model differ, described for a
// failure message; empty when they agree everywhere (and on the orders served).
std::string boardDifference(const LevelControl& gm, const solver::Board& model);

struct Replay {
    bool won = false;              // the line ended in a win in the game
    std::string failure;           // what went wrong, naming the move and the cell
    std::vector<solver::Move> line;  // the line that was played
    double finishedAt = -1;        // game time at which the level was won
    // The runner's commands that played it: taps, and the frames waited between.
    std::vector<std::string> script;
    solver::SearchResult search;   // how the line was found (playToWin)
};

// Plays `line` from the board on the screen, which must match `model` (the level
// as the game set it up, orders as drawn). Stops with the level won
// (levelFinished set); the screen change that follows is the caller's to check.
Replay playLine(SimDriver& sim, solver::Board model, const std::vector<solver::Move>& line,
                const std::string& label);

// Solves the level the game has set up from `code`, for the orders the game drew,
// and plays the line. `label` names the level in every message. `fewest` asks for
// the fewest moves (else the quicker best-first search).
Replay playToWin(SimDriver& sim, const std::string& code, const std::string& label, bool fewest = false,
                 const solver::SearchLimits& limits = {});

}  // namespace dulcora
