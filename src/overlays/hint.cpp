#include "overlays/hint.h"

#include "overlays/tutorial.h"

#include "cake/Cake.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "interaction/Selection.h"
#include "level/LevelControl.h"
#include "merge/MergeQueue.h"
#include "orders/OrderList.h"
#include "solver/Search.h"

namespace dulcora {
namespace {

// Enough for a fewest-move answer on most boards within a fraction of a second;
// past it the quicker best-first searches still find a winning line.
constexpr std::size_t kFewestStates = 300000;

bool atRest(const LevelControl& gm, bool selectedIsRest) {
    if (!gm.mergeQueue().atRest()) return false;
    const OrderList& orders = gm.orders();
    const int current = orders.ordersLeft() ? orders.list()[static_cast<size_t>(orders.served())] : -1;
    for (const Cake* c : gm.cakes()) {
        switch (c->situation) {
            case Cake::moving:
            case Cake::merging:
            case Cake::waitingMerge:
                return false;
            case Cake::delivered:
                if (c->gameObject()->activeSelf()) return false;  // still flying to the counter
                break;
            case Cake::selected:
                if (!selectedIsRest) return false;
                [[fallthrough]];  // a picked cake for the current order is still to be served
            default:
                if (orders.ordersLeft() && c->isFullIndex == current && c->isFullIndex >= 0) return false;
                break;
        }
    }
    return true;
}

std::string cellText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

bool boardAtRest(const LevelControl& gm, bool selectedIsRest) { return atRest(gm, selectedIsRest); }

HintAnswer findHint(const LevelControl& gm) {
    HintAnswer a;
    if (gm.levelFinished) {
        a.line = std::string("hint: ") + eng::tr("the level is already won");
        return a;
    }
    if (!atRest(gm, true)) {
        a.line = std::string("hint: ") + eng::tr("the board is not settled yet; ask again when it is still");
        return a;
    }
    if (gm.cakes().size() >= 31) {
        a.line = std::string("hint: ") + eng::tr("none for this board: too many cakes for the solver");
        return a;
    }
    if (gm.orders().empty()) {
        // Orders are what a level is won by: a board without any never ends.
        a.line = std::string("hint: ") + eng::tr("this board has no orders, so there is nothing to win");
        return a;
    }
    // The board as the rules see it, played at rest: a picked cake is put down first.
    rules::Board rb = gm.rulesBoard();
    for (rules::Plate& p : rb.cells) p.state = rules::State::idle;
    const solver::Board board(rb);
    if (board.won()) {
        a.line = std::string("hint: ") + eng::tr("every order is served; the win is on its way");
        return a;
    }
    solver::SearchLimits limits;
    limits.maxStates = kFewestStates;
    solver::SearchResult r = solver::solve(board, limits);
    if (!r.won || r.line.empty()) {
        a.line = std::string("hint: ") + (r.unwinnable ? eng::tr("no win is possible from here; press R to restart")
                                                       : eng::tr("no win found from here; press R to restart"));
        return a;
    }
    a.move = r.line.front();
    const unsigned long moves = r.line.size();
    // A line the search could not prove shortest may be longer than need be.
    const char* text = r.fewestProven
                           ? eng::trn("move the cake on %s to %s (%lu move to win)",
                                      "move the cake on %s to %s (%lu moves to win)", moves)
                           : eng::trn("move the cake on %s to %s (at most %lu move to win)",
                                      "move the cake on %s to %s (at most %lu moves to win)", moves);
    a.line = "hint: " + eng::trf(text, cellText(a.move->fromX, a.move->fromY).c_str(),
                                 cellText(a.move->toX, a.move->toY).c_str(), moves);
    return a;
}

void hint::awake() { scene().startRoutine(blink(), gameObject()); }

eng::Routine hint::blink() { return blinkHands(hand_0, hand_1); }

void hint::update() {
    if (!manager) return;
    // Any change of the board (a move set off, a merge, a delivery) ends the hint.
    if (manager->levelFinished || manager->levelCode() != boardCode) {
        gameObject()->destroy();
        return;
    }
    const bool picked = manager->selection().isPicked(pickX, pickY);
    gameObject()->setPosition(picked ? targetAt : pickAt);
}

void showHint(LevelControl& level, eng::Scene& scene, const eng::Template& handTemplate) {
    for (eng::GameObject* o : scene.allObjects())
        if (o->name == "hint" && !o->destroyed()) o->destroy();  // one hand at a time
    HintAnswer a = findHint(level);
    scene.game().log().write(a.line);
    if (!a.move || !handTemplate) return;
    eng::GameObject* pickCell = level.gridObject(a.move->fromX, a.move->fromY);
    eng::GameObject* targetCell = level.gridObject(a.move->toX, a.move->toY);
    if (!pickCell || !targetCell) return;
    eng::GameObject* hand = handTemplate(scene);
    auto* h = hand ? hand->getComponent<hint>() : nullptr;
    if (!h) return;
    h->manager = &level;
    h->boardCode = level.levelCode();
    h->pickX = a.move->fromX;
    h->pickY = a.move->fromY;
    const float z = hand->position().z;
    const eng::Vec3 p = pickCell->position(), t = targetCell->position();
    h->pickAt = {p.x, p.y, z};
    h->targetAt = {t.x, t.y, z};
    hand->setPosition(h->pickAt);
}

}  // namespace dulcora
