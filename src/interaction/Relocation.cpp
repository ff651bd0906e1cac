// Sending the selected cake along a shortest free path to an empty cell.
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "level/GameManager.h"
#include "overlays/warning.h"

namespace dulcora {

using eng::GameObject;
using eng::Vec3;

// The merge proposals are dropped before anything is checked, so they are gone even when the move
// is refused or no cake stands on the first cell.
void GameManager::relocateCake(int xClick, int yClick, int xClick_2, int yClick_2) {
    merges_.proposals().clear();
    Node* goal = map().node(xClick_2, yClick_2);
    std::vector<Node*> found = board_.findPath(xClick, yClick, xClick_2, yClick_2);
    GameObject* obj = cakeObject(xClick, yClick);
    Cake* cake = obj ? obj->getComponent<Cake>() : nullptr;
    if (!cake) return;

    // The last node has to be compared with the goal because a search that fails can still return
    // a path to some other cell. A target occupied by another cake counts as a wall and fails
    // here, and so does the cake's own cell, whose path is empty.
    if (!found.empty() && found.back() == goal) {
        if (refreshButton) refreshButton->gameObject()->setActive(true);
        platform().playSound("move");
        std::vector<Vec3> waypoints;
        for (Node* n : found) {
            Vec3 p = gridObject(static_cast<int>(n->Position.x), static_cast<int>(n->Position.y))->position();
            waypoints.push_back({p.x, p.y, 0.74f});
        }
        releaseSelected(xClick, yClick);
        cake->xGrid = xClick_2;
        cake->yGrid = yClick_2;
        obj->name = "cake_" + std::to_string(xClick_2) + "_" + std::to_string(yClick_2);
        // The board changes before the animation starts, so during the whole trip the target
        // counts as taken and the old cell as free. Clearing the old cell second cannot wipe the
        // new entry, since a non-empty path means two different cells.
        setCakeObject(xClick_2, yClick_2, obj);
        setCakeObject(xClick, yClick, nullptr);
        cake->makeMoving();
        auto& tw = scene().tweens();
        // Older tweens must be killed before the path is added, or the new path would be killed
        // with them.
        tw.killTarget(obj);
        cake->settleScale();
        // The travel time below is 0.15 per waypoint, so a path of four cells gets 0.6.
        const int x2 = xClick_2, y2 = yClick_2;
        // The callbacks find the cake on its target cell, where it stands from now on.
        tw.path(obj, waypoints, static_cast<float>(waypoints.size()) * 0.15f, 2)
            .onStart([this, x2, y2, found] {
                if (Cake* c = cakeAt(x2, y2)) c->startLine(found, board_);
            })
            .onUpdate([this, x2, y2] {
                if (Cake* c = cakeAt(x2, y2)) c->updateHeadLine();
            })
            .onWaypointChange([this, x2, y2](int n) {
                if (Cake* c = cakeAt(x2, y2)) c->updateLine(n);
            })
            .onComplete([this, x2, y2] { cakeRelocated(x2, y2); });
        return;
    }
    log().write("no way");
    platform().playSound("refused");
    scene().tweens().killTarget(obj);
    cake->settleScale();
    scene().tweens().shakeScale(obj, 1.0f, {0.1f, 0, 0.1f}, 10, 10, true);
    releaseSelected(xClick, yClick);
    if (warning) warning->playWarning(gridObject(xClick_2, yClick_2)->position());
}

void GameManager::cakeRelocated(int xx, int yy) {
    if (Cake* c = cakeAt(xx, yy)) c->makeIdle();
    checkMerge(xx, yy);
}

}  // namespace dulcora
