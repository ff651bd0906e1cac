#pragma once
// A hint on demand: the next move of a winning line, found by the solver from the
// board at rest and pointed at with the tutorial's hand (over the cake to pick,
// then over the cell to send it to). It never changes the board.
#include <optional>
#include <string>

#include "engine/Components.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "solver/Board.h"

namespace dulcora {

class LevelControl;

// Nothing left in motion: no cake travelling, waiting, merging or on its way to
// the counter, the merge queue empty and released, no automatic check due, and
// no full cake waiting for the customer whose order is current. A picked cake
// counts as at rest when `selectedIsRest`.
bool boardAtRest(const LevelControl& gm, bool selectedIsRest = false);

struct HintAnswer {
    std::optional<solver::Move> move;  // empty when there is none to give
    std::string line;                  // the one log line that tells the player
};

// The first move of a winning line from the board as it stands (fewest moves when
// the search can afford it, else any win, and then the line's length is said to
// be "at most" what is needed). A board without orders has nothing to win.
HintAnswer findHint(const LevelControl& gm);

// Key H: logs the hint and, when there is a move to point at, puts `hand` (the
// hint hand's template) over the cake to pick; any hand shown before goes.
void showHint(LevelControl& level, eng::Scene& scene, const eng::Template& hand);

// The hand on the board: blinks over the cake to pick, moves over the target
// once a cake is picked, and goes as soon as the board changes.
class hint : public eng::Component {
public:
    eng::GameObject* hand_0 = nullptr;
    eng::GameObject* hand_1 = nullptr;
    LevelControl* manager = nullptr;
    int pickX = -1, pickY = -1;  // the cell of the cake to pick
    eng::Vec3 pickAt, targetAt;   // where the hand points: over that cake, over the target
    std::string boardCode;        // the board it was given for

    void awake() override;
    void update() override;
    eng::Routine blink();
};

}  // namespace dulcora
