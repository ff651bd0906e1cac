/*
 * Moves one plate through its states and keeps its picture in step. The state methods set
 * `situation` and start or stop tweens on `dish`, while the slot methods turn the degrees in
 * `pieList` into rotations and visible wedges. The path line has an order: startLine stores the
 * waypoints, updateLine builds points from them, and updateHeadLine then moves just the first
 * point.
 */
#include "cake/Cake.h"

#include "engine/Platform.h"
#include "engine/Scene.h"
#include "level/Board.h"
#include "level/LevelCode.h"

namespace dulcora {

using eng::Vec3;

void Cake::awake() {
    restScale_ = gameObject()->localScale();
}

float Cake::totalPieAngle() const {
    float sum = 0;
    for (const Pie* p : pieList) sum += p->pieTotalDegree;
    return sum;
}

// Counts slots that hold something, not slices: degrees 0, 120, 0 give true, 60, 120, 0 give
// false, and an empty cake gives false too.
bool Cake::isAlone() const {
    int held = 0;
    for (const Pie* p : pieList)
        if (p->pieTotalDegree > 0) ++held;
    return held == 1;
}

std::string Cake::cakeAngleCode() const {
    std::string code;
    for (const Pie* p : pieList) code += floatText(p->pieTotalDegree);
    return code;
}

void Cake::playBeating() {
    stopBeating();
    scene().tweens().scaleTo(dish, {1.2f, 1.0f, 1.2f}, 0.3f).setLoops(10000, eng::LoopType::Yoyo);
}

void Cake::stopBeating() {
    if (dish) scene().tweens().killTarget(dish);
}

void Cake::makeIdle() {
    situation = idle;
    stopBeating();
    if (dish) dish->setLocalScale({1, 1, 1});
}

void Cake::makeSelected() {
    situation = selected;
    playBeating();
}

void Cake::makeMoving() { situation = moving; }

void Cake::settleScale() {
    // A stopped shake leaves the cake at whatever size it had reached.
    if (eng::GameObject* o = gameObject()) o->setLocalScale(restScale_);
}

void Cake::makeMergeWaiting() { situation = waitingMerge; }

void Cake::makeMerging() {
    situation = merging;
    stopBeating();
    if (dish) dish->setLocalScale({1, 1, 1});
}

void Cake::makeEmpty() {
    situation = empty;
    // Must come before the shrink below: it kills the tweens on the dish and would take the shrink
    // with them.
    stopBeating();
    for (Pie* p : pieList) p->makeEmpty();
    if (dish) scene().tweens().scaleTo(dish, {0, 0, 0}, 0.5f);
}

void Cake::makeDelivered() {
    situation = delivered;
    if (line) line->setActive(false);
    stopBeating();
}

void Cake::makeFull(int index) {
    stopBeating();
    if (index < 0 || index >= static_cast<int>(pieList.size())) return;
    // `index` is a position in pieList, but the pie type is what gets stored; any value other than
    // -1 makes isMergeAvailable refuse this cake.
    isFullIndex = pieList[static_cast<size_t>(index)]->pieType;
    pieList[static_cast<size_t>(index)]->makeFull();
    platform().playSound("full");
    scene().tweens().shakeScale(gameObject(), 1.0f, {0, 0.2f, 0}, 10, 10, true);
}

void Cake::hideMergeDir() {
    for (eng::GameObject* m : {up, right, down, left})
        if (m) m->setActive(false);
}

// Leaves markers already shown as they are, so hideMergeDir goes first when just one should
// remain. A zero or diagonal step shows nothing.
void Cake::showMergeDir(int xPlus, int yPlus) {
    eng::GameObject* m = nullptr;
    if (xPlus == -1 && yPlus == 0) m = right;
    else if (xPlus == 1 && yPlus == 0) m = left;
    else if (xPlus == 0 && yPlus == -1) m = down;
    else if (xPlus == 0 && yPlus == 1) m = up;
    if (m) m->setActive(true);
}

void Cake::setupCake() {
    float sum = 0;
    for (Pie* p : pieList) {
        // Each slot is turned back by the degrees before it: with no shift, 120, 0 and 60 give 0,
        // -120 and -120, so an empty slot takes no room.
        p->gameObject()->setLocalEuler({0, shiftDegree - sum, 0});
        p->setupPie();
        sum += p->pieTotalDegree;
    }
}

void Cake::updateCake() {
    for (Pie* p : pieList) p->updatePie();
}

void Cake::checkShiftBeforeMerge(int index, float angle) {
    // Later slots turn further back by `angle`, which opens a gap after slot `index`; an index of
    // -1 wraps round to start at slot 0.
    for (size_t k = static_cast<size_t>(index) + 1; k < pieList.size(); ++k) {
        eng::GameObject* slot = pieList[k]->gameObject();
        float a = pieList[k]->rotation();
        scene().tweens().rotateTo(slot, {0, a - angle, 0}, 0.5f);
    }
}

void Cake::checkShiftWhileMerge(int index, float playedAngle) {
    for (size_t k = 0; k < pieList.size(); ++k)
        if (pieList[k]->pieTotalDegree == 0) pieEmpty(static_cast<int>(k));
    // The opposite turn to checkShiftBeforeMerge: adding the angle closes the gap.
    for (size_t k = static_cast<size_t>(index) + 1; k < pieList.size(); ++k) {
        eng::GameObject* slot = pieList[k]->gameObject();
        float a = pieList[k]->rotation();
        scene().tweens().rotateTo(slot, {0, a + playedAngle, 0}, 0.3f).setDelay(0.3f);
    }
}

void Cake::pieEmpty(int index) {
    if (index >= 0 && index < static_cast<int>(pieList.size())) pieList[static_cast<size_t>(index)]->makeEmpty();
}

eng::LinePoint Cake::linePoint(const Vec3& world) const { return {{world.x, world.y, 0}, lineColor}; }

// Copies the pointers, not the nodes, so the nodes and the board must outlive the line's use of
// them.
void Cake::startLine(const std::vector<Node*>& p, const Board& board) {
    cells = &board;
    path.clear();
    path.insert(path.end(), p.begin(), p.end());
}

void Cake::updateLine(int waypointIndex) {
    if (!line) return;
    eng::Visual& v = line->editVisual();
    v.color = lineColor;
    std::vector<eng::LinePoint> pts{linePoint(gameObject()->position())};
    // With five waypoints and index 3 the line gets the cake's position plus waypoints 3 and 4; an
    // index past the end leaves the cake's point alone.
    for (size_t i = static_cast<size_t>(std::max(0, waypointIndex)); i < path.size(); ++i) {
        const Node* n = path[i];
        eng::GameObject* cell = cells ? cells->gridObject(static_cast<int>(n->Position.x), static_cast<int>(n->Position.y)) : nullptr;
        if (cell) pts.push_back(linePoint(cell->position()));
    }
    v.points = std::move(pts);
    v.roundJoins = true;
}

void Cake::updateHeadLine() {
    if (!line || line->visual().points.empty()) return;
    line->editVisual().points[0] = linePoint(gameObject()->position());
    line->editVisual().roundJoins = true;
}

const char* Cake::situationName(CakeSituation s) {
    switch (s) {
        case idle: return "idle";
        case selected: return "selected";
        case merging: return "merging";
        case moving: return "moving";
        case empty: return "empty";
        case delivered: return "delivered";
        case waitingMerge: return "waitingMerge";
    }
    return "?";
}

}  // namespace dulcora
