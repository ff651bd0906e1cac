/*
 * Builds the step tray from shapes and links it to the day's orders. addStepTray only stores the
 * pointers; the binding reads the order count and subscribes to the served signal when it starts,
 * and from then on each signal passes a cell to the troy component and advances it by one.
 */
#include "scenes/StepTray.h"

#include <algorithm>

#include "orders/OrderList.h"
#include "orders/troy.h"
#include "scenes/Build.h"
#include "scenes/Palette.h"

namespace dulcora {

namespace {

// Ties the tray to the day: as many places as orders (one to three), and one
// more dot for every cake handed over, remembering the cell it came from.
class StepTrayBinding : public eng::Component {
public:
    const OrderList* orders = nullptr;
    eng::Signal<int, int>* served = nullptr;
    troy* tray = nullptr;

    void start() override {
        // No orders still gives 1 place, and five orders give 3, the number of places built below.
        tray->totalStepNum = std::clamp(orders->size(), 1, 3);
        // Captures a copy of the tray pointer, not the binding itself. The cell is handed over
        // before the step is counted.
        served->subscribe([tray = tray](int x, int y) {
            tray->resetTroy(x, y);
            tray->troyPlus();
        });
    }
};

}  // namespace

troy* addStepTray(eng::Scene& s, const OrderList& orders, eng::Signal<int, int>& served, eng::Vec3 position) {
    eng::GameObject* root = s.createObject("troy");
    root->setLocalPosition(position);
    root->setLocalScale({0.2f, 0.2f, 0.2f});  // places 3 units apart in the tray's own units
    eng::GameObject* shadow =
        shapeObject(s, "shadow", root, eng::Shape::Circle, palette::shadow, {12.5f, 2.6f}, {0, -1.7f, 0.2f});
    eng::GameObject* base = shapeObject(s, "trayBase", root, eng::Shape::Rect, palette::cream, {11, 3.4f}, {0, 0, 0});
    base->editVisual().radius = 1.5f;
    base->editVisual().outline = palette::trayEdge;
    eng::GameObject* bg = s.createObject("bg", root);
    eng::GameObject* white = s.createObject("white", root);
    bg->setLocalPosition({0, 0, -0.2f});
    white->setLocalPosition({0, 0, -0.4f});
    // All three places and dots are built whatever the order count, at x = -3, 0 and 3, which the
    // root's scale turns into steps of 0.6.
    for (int k = 0; k < 3; ++k) {
        const float x = -3.0f + 3.0f * static_cast<float>(k);
        eng::GameObject* place = shapeObject(s, "place_" + std::to_string(k), bg, eng::Shape::Circle,
                                             palette::plateRim, {2.0f, 2.0f}, {x, 0, 0});
        place->editVisual().outline = palette::trayEdge;
        shapeObject(s, "dot_" + std::to_string(k), white, eng::Shape::Circle, palette::gold, {1.7f, 1.7f}, {x, 0, 0});
    }
    auto* binding = root->addComponent<StepTrayBinding>();
    auto* tray = root->addComponent<troy>();
    tray->shadow = shadow;
    tray->bg = bg;
    tray->white = white;
    // start() dereferences all three pointers, so they must be set before it runs. The orders and
    // the signal are held by address and must outlive the tray.
    binding->orders = &orders;
    binding->served = &served;
    binding->tray = tray;
    return tray;
}

}  // namespace dulcora
