/*
 * Keeps an on-screen cursor in step with the pointer and its button. start() loads the chosen
 * type's pictures through SetCursor(), which fills the two sprite names that update() then swaps
 * between on press and release. update() also places and scales the holder, and loads new pictures
 * once cursorType differs from currentCursorType. Scene objects that are not set are skipped, so a
 * partly wired cursor still runs.
 */
#include "overlays/CursorCanvas.h"

#include <algorithm>
#include <string>

#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Scene.h"

namespace dulcora {

// The name without ".2" supplies the hot spot even where it is the pressed picture: type 3 gives
// cursor3, cursor3.2, cursor3, while type 6 gives cursor6.2, cursor6, cursor6. A number outside 0
// to 8 returns false and leaves `out` untouched.
bool CursorCanvas::picturesOf(CursorType type, CursorPictures& out) {
    const int n = static_cast<int>(type);
    if (n < 0 || n > 8) return false;
    if (n == 0) {
        out = {"cursors/hand_outline", "cursors/hand_outline_pressed", "cursors/hand_outline"};
        return true;
    }
    const std::string plain = "cursors/cursor" + std::to_string(n);
    const std::string second = plain + ".2";
    // Cursors 6 and 7 were drawn the other way round: their ".2" picture is the resting one.
    if (n == 6 || n == 7) out = {second, plain, plain};
    else out = {plain, second, plain};
    return true;
}

void CursorCanvas::start() {
    clickFXTransform = clickAnimator ? clickAnimator->gameObject() : nullptr;
    SetCursor();
}

void CursorCanvas::SetCursor() {
    // Recorded before anything can fail, so a type without pictures is tried and logged once, not
    // again at every update().
    currentCursorType = cursorType;
    CursorPictures names;
    if (!picturesOf(cursorType, names)) return;

    const eng::Pictures* library = platform().pictures;
    if (library) {
        // Both names are checked before either field changes, so normal and pressed stay a
        // matching pair.
        for (const std::string* name : {&names.normal, &names.pressed})
            if (!library->has(*name)) {
                log().write("cursor: picture \"" + *name + "\" is not among the app's pictures; keeping the current cursor");
                return;
            }
    }
    defaultCursorSprite = names.normal;
    pressedCursorSprite = names.pressed;
    if (!cursorImage) return;
    cursorImage->editVisual().picture = defaultCursorSprite;

    // Without a picture library (headless) there is no size to take the hot spot from.
    if (!library) return;
    if (!library->has(names.hotSpot)) {
        log().write("cursor: hot-spot picture \"" + names.hotSpot + "\" is missing; the pivot stays as it was");
        return;
    }
    const eng::Vec2 size = library->size(names.hotSpot);
    if (!(size.x > 0) || !(size.y > 0)) {
        log().write("cursor: picture \"" + names.hotSpot + "\" has no size; the pivot stays as it was");
        return;
    }
    const eng::Vec2 px = library->pivot(names.hotSpot);
    LayoutRect* rect = cursorImage->getComponent<LayoutRect>();
    if (!rect) rect = cursorImage->addComponent<LayoutRect>();
    // The rect wants its pivot as a fraction of the picture: (16, 8) in a 64 by 32 picture gives
    // (0.25, 0.25).
    rect->setPivot({px.x / size.x, px.y / size.y});
}

void CursorCanvas::ChangeCursor() {
    if (cursorType != currentCursorType) SetCursor();
}

void CursorCanvas::PlayClickFX() {
    const eng::Vec2 pointer = scene().game().inputState().pointer;
    const float angle = random().range(0.0f, 45.0f);
    const float scale = random().range(0.6f, 1.0f);
    if (clickFXTransform) {
        clickFXTransform->setPosition({pointer.x, pointer.y, 0});
        clickFXTransform->setEulerAngles({0, 0, angle});
        clickFXTransform->setLocalScale({scale, scale, scale});
    }
    if (clickAnimator) clickAnimator->play("clicked", 0);
}

void CursorCanvas::update() {
    const eng::Game& game = scene().game();
    const eng::InputState& input = game.inputState();
    // The max keeps the upper bound from falling below 0, since std::clamp needs low <= high.
    clampedX = std::clamp(input.pointer.x, 0.0f, static_cast<float>(std::max(0, game.screenWidth())));
    clampedY = std::clamp(input.pointer.y, 0.0f, static_cast<float>(std::max(0, game.screenHeight())));
    if (cursorHolder) {
        cursorHolder->setPosition({clampedX, clampedY, 0});
        cursorHolder->setLocalScale({cursorSize, cursorSize, cursorSize});
    }
    if (input.buttonDown) {
        if (showClicks) PlayClickFX();
        if (cursorImage) {
            cursorImage->editVisual().picture = pressedCursorSprite;
            // This replaces the unclamped pointer position that PlayClickFX() set.
            if (clickFXTransform) clickFXTransform->setPosition(cursorImage->position());
        }
    }
    // Handled after the press, so a press and release within one frame end on the normal picture.
    if (input.buttonUp && cursorImage) cursorImage->editVisual().picture = defaultCursorSprite;
    if (cursorType != currentCursorType) SetCursor();
}

}  // namespace dulcora
