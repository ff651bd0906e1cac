#include "scenes/KeyCursorLayer.h"

#include "overlays/KeyCursor.h"
#include "scenes/Build.h"
#include "scenes/LevelScreen.h"
#include "scenes/Palette.h"

namespace dulcora {

KeyCursor* addKeyCursor(eng::Scene& s, LevelControl* board) {
    eng::GameObject* root = s.createObject("KeyCursor");
    auto* cursor = root->addComponent<KeyCursor>();
    cursor->board = board;
    // A ring like a plate's rim, lifted off the tiles and under the cakes' tops.
    if (board) {
        const float d = layout::cellSize * 0.96f;
        eng::GameObject* mark = shapeObject(s, "keyCursorCell", root, eng::Shape::Circle, palette::gold, {d, d}, {0, 0, layout::cellZ + 0.05f});
        mark->editVisual().look = eng::Look::ring();
        mark->editVisual().innerRadius = d / 2 - 0.13f;
        mark->editVisual().outline = palette::trayEdge;
        mark->setActive(false);
        cursor->cellMark = mark;
    }
    eng::GameObject* ring = shapeObject(s, "keyCursorButton", root, eng::Shape::Circle, palette::gold, {80, 80}, {0, 0, 0});
    ring->editVisual().screenSpace = true;
    ring->editVisual().look = eng::Look::ring();
    ring->editVisual().innerRadius = 34;
    ring->editVisual().sortOrder = 90;  // over the buttons, under the pointer's own cursor
    ring->setActive(false);
    cursor->buttonMark = ring;
    return cursor;
}

}  // namespace dulcora
