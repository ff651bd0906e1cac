#pragma once
// One level code played headless through the real frame tick, with the few
// questions tests ask of its board.
#include <cstddef>
#include <string>

#include "cake/Cake.h"
#include "cake/Pie.h"
#include "host/SimDriver.h"
#include "level/Board.h"

namespace dulcora {

struct PlayedLevel {
    SimDriver sim;
    explicit PlayedLevel(const std::string& code, bool drag = false, bool shuffle = true)
        : sim(options(code, drag, shuffle)) {}
    static SimOptions options(const std::string& code, bool drag, bool shuffle) {
        SimOptions o;
        o.level = code;
        o.drag = drag;
        o.shuffle = shuffle;
        return o;
    }
    LevelControl& gm() { return *sim.manager(); }
    Cake* at(int x, int y) { return sim.board()->cakeAt(x, y); }
    // The cake container's i-th child: the i-th cake of the code.
    Cake* child(int i) { return sim.cakes()[static_cast<std::size_t>(i)]; }
    float deg(Cake* c, int type) { return c->pieList[static_cast<std::size_t>(type)]->pieTotalDegree; }
};

}  // namespace dulcora
