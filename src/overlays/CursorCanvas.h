#pragma once
// An on-screen cursor for recordings and demos: a picture that follows the
// pointer, swaps to its pressed look while the button is held, and can play a
// small click effect at every press.
#include <string>

#include "engine/Components.h"
#include "engine/GameObject.h"

namespace dulcora {

enum class CursorType {
    Default = 0,
    Cursor_1 = 1,
    Cursor_2 = 2,
    Cursor_3 = 3,
    Cursor_4 = 4,
    Cursor_5 = 5,
    Cursor_6 = 6,
    Cursor_7 = 7,
    Cursor_8 = 8,
};

using eng::LayoutRect;

class CursorCanvas : public eng::Component {
public:
    bool showClicks = false;
    CursorType cursorType = CursorType::Default;
    float cursorSize = 1;
    eng::GameObject* cursorHolder = nullptr;  // follows the pointer; the image sits inside it
    eng::GameObject* cursorImage = nullptr;
    std::string defaultCursorSprite;
    std::string pressedCursorSprite;
    eng::Animator* clickAnimator = nullptr;   // has a state "clicked"
    CursorType currentCursorType = CursorType::Default;
    eng::GameObject* highlightImage = nullptr;
    float clampedX = 0;
    float clampedY = 0;
    eng::GameObject* clickFXTransform = nullptr;

    void start() override;
    void update() override;

    void SetCursor();
    void ChangeCursor();
    void PlayClickFX();

    // The picture names of a cursor: normal, pressed, and the one whose pivot is the hot spot.
    struct CursorPictures {
        std::string normal, pressed, hotSpot;
    };
    static bool picturesOf(CursorType type, CursorPictures& out);
};

}  // namespace dulcora
