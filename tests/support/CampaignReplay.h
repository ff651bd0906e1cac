#pragma once
// Plays the solver's winning line for the level on the screen through the real
// headless game, one tap-and-target move at a time, waiting for the board to
// come to rest between moves and holding the real board against the model's
// prediction after every move.
#include <string>
#include <vector>

#include "host/SimDriver.h"
#include "CampaignSolver.h"

namespace campaign {

// Nothing left in motion: no cake travelling, waiting, merging or on its way to
// the counter, the merge queue empty and released, no automatic check due, and
// no full cake waiting for the customer whose order is current.
bool boardAtRest(const dulcora::GameManager& gm);

// Steps frames until the board is at rest; false when it is not within `seconds`.
bool waitForRest(dulcora::SimDriver& sim, double seconds);

// The first cell where the real board and the model differ, described for a
// failure message; empty when they agree everywhere (and on the orders served).
std::string boardDifference(const dulcora::GameManager& gm, const Board& model);

struct Replay {
    bool won = false;          // the model's line ended in a win in the game
    std::string failure;       // what went wrong, naming the move and the cell
    std::vector<Move> line;    // the line that was played
    double finishedAt = -1;    // game time at which the level was won
};

// Solves the level the game has set up from `code`, for the orders the game drew,
// and plays the line. `label` names the level in every message. Stops with the
// level won (levelFinished set); the return to the menu is the caller's to check.
Replay playToWin(dulcora::SimDriver& sim, const std::string& code, const std::string& label);

// The level code of a move, e.g. "(1, 1) -> (1, 3)".
std::string describe(const Move& m);

}  // namespace campaign
