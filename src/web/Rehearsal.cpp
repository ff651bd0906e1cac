#include "Rehearsal.h"

#include "cake/Cake.h"
#include "host/SimDriver.h"
#include "level/Board.h"
#include "level/LevelTable.h"

namespace web {
namespace {

constexpr int kStepsAfterMove = 40;  // frames a short transfer takes to land
constexpr int kStepsPerStage = 8;

// A free cell next to (x, y), or none: {-1, -1}.
std::pair<int, int> freeNeighbour(const dulcora::Board& b, int x, int y, int notX = -1, int notY = -1) {
    const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : around) {
        const int nx = x + d[0], ny = y + d[1];
        if (b.onBoard(nx, ny) && !b.cakeObject(nx, ny) && !(nx == notX && ny == notY)) return {nx, ny};
    }
    return {-1, -1};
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
    render::Area within;
    for (const PixelBox& b : changed_.covering(kept_.changes(), width_, height_))
        within.add(render::Area{float(b.x0), float(b.y0), float(b.x1), float(b.y1)});
    kept_.listWithin(within, 2, list_);
}

bool Rehearsal::next() {
    if (stage_ < 0) return false;
    const int stage = stage_++;
    if (stage == 0) {
        // The campaign's last day: a full board with room to move.
        dulcora::SimOptions o;
        o.level = dulcora::builtInLevelCodes().back();
        o.dragAndTap = true;
        o.width = width_;
        o.height = height_;
        sim_ = std::make_unique<dulcora::SimDriver>(o);
        const dulcora::Board* board = sim_->board();
        for (const dulcora::Cake* c : board ? sim_->cakes() : std::vector<dulcora::Cake*>()) {
            const auto [tx, ty] = freeNeighbour(*board, c->xGrid, c->yGrid);
            if (tx < 0) continue;
            fromX_ = c->xGrid;
            fromY_ = c->yGrid;
            toX_ = tx;
            toY_ = ty;
            break;
        }
        draw();
        played_.push_back(sim_->code());
        if (fromX_ < 0) {  // no move to play: nothing to rehearse
            sim_.reset();
            stage_ = -1;
        }
        return stage_ >= 0;
    }
    if (stage == 1) {
        sim_->tap(fromX_, fromY_);  // picked
    } else if (stage == 2) {
        sim_->tap(toX_, toY_);  // sent along its way
        played_.push_back(sim_->code());
    } else if (stage < 2 + kStepsAfterMove / kStepsPerStage) {
        sim_->frames(kStepsPerStage);
    } else if (stage == 2 + kStepsAfterMove / kStepsPerStage) {
        // Then dragged on by a finger.
        const auto [dx, dy] = freeNeighbour(*sim_->board(), toX_, toY_);
        dragX_ = dx;
        dragY_ = dy;
        sim_->press(toX_, toY_);
        if (dragX_ >= 0) sim_->move(dragX_, dragY_);
    } else if (stage == 3 + kStepsAfterMove / kStepsPerStage) {
        sim_->release(dragX_ >= 0 ? dragX_ : toX_, dragX_ >= 0 ? dragY_ : toY_);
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
