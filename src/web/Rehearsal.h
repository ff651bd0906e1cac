#pragma once
// A pick, a move that sets off a transfer and a drag, played once, unseen, on
// a board of its own. The browser compiles the game's code as it first runs,
// so the player's first pick, move and drag would pay for compiling what they
// run (measured 3-5 ms of a first move, 9-17 ms at 4x CPU slowing, against 0.5
// ms for the next). Played a stage at a time while the page is idle, the
// rehearsal runs that code first: it has its own session, stores nothing,
// plays no sound, logs nothing and draws into a list no one shows.
#include <memory>
#include <string>
#include <vector>

#include "render/DrawList.h"
#include "render/KeptScene.h"
#include "ChangedArea.h"

namespace dulcora {
class SimDriver;
}

namespace web {

class Rehearsal {
public:
    Rehearsal(int width, int height);
    ~Rehearsal();
    Rehearsal(const Rehearsal&) = delete;
    Rehearsal& operator=(const Rehearsal&) = delete;

    // Plays the next stage; false once the rehearsal is over.
    bool next();
    // The board's level code at the start, after the move and after the drag.
    const std::vector<std::string>& played() const { return played_; }

private:
    void draw();

    int width_, height_;
    int stage_ = 0;  // -1 once over
    int fromX_ = -1, fromY_ = -1, toX_ = -1, toY_ = -1;
    int dragFromX_ = -1, dragFromY_ = -1, dragX_ = -1, dragY_ = -1;
    std::vector<std::string> played_;
    std::unique_ptr<dulcora::SimDriver> sim_;
    render::KeptScene kept_;
    render::DrawList list_;
    ChangedArea changed_;
};

}  // namespace web
