#pragma once
// The keyboard's cursor on a screen: a gold ring over the cursor's cell (on
// the level screen) and one around the focused button, both hidden until
// the keys are used.
#include "engine/Scene.h"

namespace dulcora {

class LevelControl;
class KeyCursor;

// `board` is the level screen's controller, or null on a screen without a board.
KeyCursor* addKeyCursor(eng::Scene& s, LevelControl* board);

}  // namespace dulcora
