#pragma once
// A plate on the board: six slots, one per pie type, its cell, its state, and
// what each state change shows.
#include <string>
#include <vector>

#include "cake/Pie.h"
#include "engine/GameObject.h"
#include "interaction/PathFinding.h"

namespace dulcora {

class Board;

class Cake : public eng::Component {
public:
    enum CakeSituation { idle = 0, selected = 1, merging = 2, moving = 3, empty = 4, delivered = 5, waitingMerge = 6 };

    int isFullIndex = -1;
    CakeSituation situation = idle;
    std::vector<Node*> path;
    eng::GameObject* dish = nullptr;
    eng::GameObject* up = nullptr;
    eng::GameObject* right = nullptr;
    eng::GameObject* down = nullptr;
    eng::GameObject* left = nullptr;
    int xGrid = -1;
    int yGrid = -1;
    std::vector<Pie*> pieList;
    float shiftDegree = 0;
    eng::Color lineColor{1, 1, 1, 1};
    const Board* cells = nullptr;  // the board whose cells its path line runs over
    eng::GameObject* line = nullptr;
    eng::GameObject* cup = nullptr;

    void awake() override;

    // Queries.
    bool isSelectionAvailable() const { return situation == idle; }
    bool isMergeAvailable() const {
        return (situation == idle || situation == selected || situation == waitingMerge) && isFullIndex == -1;
    }
    bool isStillWaiting() const { return situation == waitingMerge || situation == idle; }
    float totalPieAngle() const;
    bool isAlone() const;
    std::string cakeAngleCode() const;

    // State changes.
    void makeIdle();
    void makeSelected();
    void makeMoving();
    void makeMergeWaiting();
    void makeMerging();
    void makeEmpty();
    void makeDelivered();
    void makeFull(int index);

    // Direction markers.
    void hideMergeDir();
    void showMergeDir(int xPlus, int yPlus);

    // Slot layout.
    void setupCake();
    void updateCake();
    void checkShiftBeforeMerge(int index, float angle);
    void checkShiftWhileMerge(int index, float playedAngle);
    void pieEmpty(int index);

    // Path line.
    void startLine(const std::vector<Node*>& p, const Board& board);
    void updateLine(int waypointIndex);
    void updateHeadLine();

    static const char* situationName(CakeSituation s);

    // Back to the cake's own scale, for callers that have just stopped the
    // tweens on the cake (a shake among them).
    void settleScale();

private:
    void playBeating();
    void stopBeating();
    eng::LinePoint linePoint(const eng::Vec3& world) const;

    eng::Vec3 restScale_{1, 1, 1};  // the cake's own scale, as the template made it
};

}  // namespace dulcora
