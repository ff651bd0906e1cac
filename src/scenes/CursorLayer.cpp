/*
 * Builds the pointer's picture and its click effect as two branches under one root, then hands
 * them to a CursorCanvas on that root. The settings decide whether any of it exists, so callers
 * must accept null.
 */
#include "scenes/CursorLayer.h"

#include "overlays/CursorCanvas.h"
#include "level/LevelSettings.h"

namespace dulcora {

CursorCanvas* addCursorLayer(eng::Scene& s, const LevelScreenSettings& cfg) {
    if (!cfg.cursorOverlay) return nullptr;
    auto screenPicture = [&](const char* name, eng::GameObject* parent, float size) {
        eng::GameObject* o = s.createObject(name, parent);
        o->editVisual().shape = eng::Shape::Picture;
        o->editVisual().screenSpace = true;
        o->editVisual().size = {size, size};
        o->editVisual().sortOrder = 100;  // above everything else on the screen layer
        return o;
    };
    eng::GameObject* root = s.createObject("CursorCanvas");
    eng::GameObject* holder = s.createObject("cursorHolder", root);
    eng::GameObject* image = screenPicture("cursorImage", holder, 48);
    image->addComponent<LayoutRect>();
    // Hangs from the root, not the holder, so moving the holder does not drag the click effect
    // along.
    eng::GameObject* click = screenPicture("clickFX", root, 64);
    click->editVisual().picture = "cursors/click";
    // One below the pointer's 100, so the pointer stays on top of its own click effect.
    click->editVisual().sortOrder = 99;
    auto* animator = click->addComponent<eng::Animator>();
    animator->setInitialState("");
    auto* cursor = root->addComponent<CursorCanvas>();
    cursor->cursorHolder = holder;
    cursor->cursorImage = image;
    cursor->clickAnimator = animator;
    cursor->showClicks = cfg.showClicks;
    cursor->cursorType = static_cast<CursorType>(cfg.cursorType);
    return cursor;
}

}  // namespace dulcora
