#include "orders/troy.h"

#include <string>

#include "engine/Log.h"

namespace dulcora {
namespace {

void showChild(eng::GameObject* row, int index, bool on) {
    if (!row) return;
    if (eng::GameObject* c = row->child(index)) c->setActive(on);
}

// Moves a row along its own x axis, in its own units, so the places left stay
// centred on where the full row was, however the row is turned or scaled.
void shiftAlongOwnX(eng::GameObject* row, float distance) {
    if (row) row->setLocalPosition(row->localPosition() + row->localMatrix().transformVector({distance, 0, 0}));
}

}  // namespace

void troy::start() {
    startZ = gameObject()->position().z;
    if (shadow) localPos = shadow->localPosition();
    if (totalStepNum == 2) {
        showChild(white, 2, false);
        showChild(bg, 2, false);
        shiftAlongOwnX(white, 1.5f);
        shiftAlongOwnX(bg, 1.5f);
    } else if (totalStepNum == 1) {
        for (int i = 1; i <= 2; ++i) {
            showChild(white, i, false);
            showChild(bg, i, false);
        }
        shiftAlongOwnX(white, 3.0f);
        shiftAlongOwnX(bg, 3.0f);
    }
    updateDots();
}

void troy::updateDots() {
    if (currentStepNum < 0 || currentStepNum > 3) return;
    for (int i = 0; i < 3; ++i) showChild(white, i, i < currentStepNum);
}

void troy::troyPlus() {
    // Never more steps than the tray has dots (written so a huge count cannot overflow).
    currentStepNum = currentStepNum < totalStepNum ? currentStepNum + 1 : totalStepNum;
    updateDots();
}

void troy::resetTroy(int xx, int yy) {
    xGrid = xx;
    yGrid = yy;
}

void troy::playShadow() { playing = true; }

void troy::stopShadow() {
    playing = false;
    if (shadow) shadow->setLocalPosition(localPos);
    currentStepNum = 0;
    updateDots();
}

void troy::update() {
    if (!playing || !shadow) return;
    const float s = gameObject()->localScale().y;
    if (s == 0) {
        // A tray flattened to nothing has no axis to hold the shadow against.
        if (!flatWarned_) log().write("troy: the tray's y scale is 0; its shadow is left where it is");
        flatWarned_ = true;
        return;
    }
    const float z = gameObject()->position().z;
    shadow->setLocalPosition({localPos.x, localPos.y - (z - startZ) / s, localPos.z});
}

}  // namespace dulcora
