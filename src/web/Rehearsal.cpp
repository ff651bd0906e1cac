/*
 * Plays a scripted game one stage per call and puts each stage's result through the drawing code.
 * Rehearsal::next() finds a plan and builds the driver, taps the two planned cells, runs the
 * frames in slices, then drags a cake and releases it. Later stages rely on sim_ and the cells
 * stored by earlier ones, so the order is fixed. Each stage that plays ends in draw(), which
 * refills list_ only when the kept scene has changed.
 */
#include "Rehearsal.h"

#include <string>
#include <utility>

#include "cake/Cake.h"
#include "host/SimDriver.h"
#include "level/Board.h"
#include "level/LevelCode.h"
#include "level/LevelSettings.h"
#include "level/LevelTable.h"
#include "solver/Board.h"

namespace web {
namespace {

constexpr int kStepsAfterMove = 96;  // frames for a transfer to run its course
constexpr int kStepsPerStage = 8;
// 96 / 8 gives 12 slices, stages 3 to 14; the drag then starts at stage 15, ends at 16, and 17
// closes the rehearsal. The division drops a remainder, so keep the total a multiple of the slice.
constexpr int kMoveStages = kStepsAfterMove / kStepsPerStage;

// A free cell next to (x, y), or none: {-1, -1}.
std::pair<int, int> freeNeighbour(const dulcora::Board& b, int x, int y) {
    const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : around) {
        const int nx = x + d[0], ny = y + d[1];
        if (b.onBoard(nx, ny) && !b.cakeObject(nx, ny)) return {nx, ny};
    }
    return {-1, -1};
}

struct Plan {
    std::string level;
    int fromX = -1, fromY = -1, toX = -1, toY = -1;
};

// A built-in day (the later the fuller) and a move on it that sets off a
// transfer, so that the transfer's code runs too.
Plan aTransfer() {
    const auto& codes = dulcora::builtInLevelCodes();
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        const auto read = dulcora::readLevelCode(*code, dulcora::kBoardWidth, dulcora::kBoardHeight);
        if (!read.ok() || read.cakes.empty()) continue;
        const solver::Board board(read.cakes, solver::ordersOf(read.cakes));
        for (const dulcora::CakeEntry& c : read.cakes) {
            // Cells are numbered row by row: (2, 1) is 2 + kW, and % and / by kW turn a target
            // back into x and y.
            const int from = c.x + c.y * solver::kW;
            for (int to : board.targets(from))
                if (board.setsOff(from, to)) return {*code, c.x, c.y, to % solver::kW, to / solver::kW};
        }
    }
    return {};
}

}  // namespace

Rehearsal::Rehearsal(int width, int height) : width_(width), height_(height), kept_(textBounds) {}

Rehearsal::~Rehearsal() = default;

void Rehearsal::draw() {
    eng::Scene* scene = sim_->game().scene();
    if (!scene || !kept_.update(*scene)) return;
    if (kept_.whole()) {
        kept_.fullList(list_);
        return;
    }
    // The boxes are merged into one area with the same reach of 2 as WebGame::submit() uses, so
    // partial drawing takes the same path here.
    render::Area within;
    for (const PixelBox& b : changed_.covering(kept_.changes(), width_, height_))
        within.add(render::Area{float(b.x0), float(b.y0), float(b.x1), float(b.y1)});
    kept_.listWithin(within, 2, list_);
}

bool Rehearsal::next() {
    if (stage_ < 0) return false;
    // Counted up before the work, so a stage is not played twice.
    const int stage = stage_++;
    if (stage == 0) {
        const Plan plan = aTransfer();
        if (plan.fromX < 0) {  // no such move: nothing to rehearse
            stage_ = -1;
            return false;
        }
        dulcora::SimOptions o;
        o.level = plan.level;
        o.dragAndTap = true;
        o.width = width_;
        o.height = height_;
        sim_ = std::make_unique<dulcora::SimDriver>(o);
        fromX_ = plan.fromX;
        fromY_ = plan.fromY;
        toX_ = plan.toX;
        toY_ = plan.toY;
        played_.push_back(sim_->code());
    } else if (stage == 1) {
        sim_->tap(fromX_, fromY_);  // picked
    } else if (stage == 2) {
        sim_->tap(toX_, toY_);  // sent along its way, to set off a transfer
        played_.push_back(sim_->code());
    } else if (stage < 3 + kMoveStages) {
        sim_->frames(kStepsPerStage);
    } else if (stage == 3 + kMoveStages) {
        // Then a cake dragged by a finger to a free cell beside it.
        dragFromX_ = -1;
        // The first cake that fits is taken; if none does, dragFromX_ stays -1 and both drag
        // stages skip the finger but still draw.
        for (const dulcora::Cake* c : sim_->cakes()) {
            if (!c->isSelectionAvailable() || !sim_->board()->holds(c->gameObject())) continue;
            const auto [x, y] = freeNeighbour(*sim_->board(), c->xGrid, c->yGrid);
            if (x < 0) continue;
            dragFromX_ = c->xGrid;
            dragFromY_ = c->yGrid;
            dragX_ = x;
            dragY_ = y;
            break;
        }
        if (dragFromX_ >= 0) {
            sim_->press(dragFromX_, dragFromY_);
            sim_->move(dragX_, dragY_);
        }
    } else if (stage == 4 + kMoveStages) {
        // The finger stays down between the two stages, so one draw() falls before the release.
        if (dragFromX_ >= 0) sim_->release(dragX_, dragY_);
        sim_->frames(kStepsPerStage);
        played_.push_back(sim_->code());
    } else {
        sim_.reset();
        stage_ = -1;
        return false;
    }
    draw();
    return true;
}

}  // namespace web
