/*
 * Turns a slot's degrees into shown wedges and squares off their edges once the cake is full.
 */
#include "cake/Pie.h"

namespace dulcora {

void Pie::setupPie() {
    // Hidden first, so a slot that has lost degrees also loses wedges.
    for (int k = 0; k < 6; ++k)
        if (auto* w = wedge(k)) w->setActive(false);
    const int n = static_cast<int>(pieTotalDegree);  // the fraction is dropped
    if (n < 60) return;
    // 150 degrees show two wedges, and 420 stop at the six that exist.
    for (int k = 0; k < n / 60 && k < 6; ++k)
        if (auto* w = wedge(k)) w->setActive(true);
}

void Pie::makeFull() {
    if (pieType == pieType_5) return;
    for (int k = 0; k < 6; ++k) {
        eng::GameObject* w = wedge(k);
        if (!w) continue;
        w->editVisual().fillet = 0;
        if (pieType == pieType_4) {
            // The inner ring layer spans its whole wedge so the rings close up.
            if (eng::GameObject* inner = w->child(0)) {
                inner->editVisual().fillet = 0;
                inner->editVisual().angle = 60;
                inner->setLocalEuler({0, 0, 0});
            }
        }
    }
}

int Pie::visibleWedges() const {
    int n = 0;
    // Reads the wedge's own flag, so hiding the whole cake does not change the count.
    for (int k = 0; k < 6; ++k)
        if (auto* w = wedge(k); w && w->activeSelf()) ++n;
    return n;
}

}  // namespace dulcora
