#pragma once
// What a caller (the runner, the desktop game, a test) may change before the
// level screen loads. The session keeps them, so a restart keeps them too.
#include <string>

#include "rules/Rules.h"

namespace dulcora {

// The board every front end plays on unless a caller asks for another.
inline constexpr int kBoardWidth = rules::kBoardWidth;
inline constexpr int kBoardHeight = rules::kBoardHeight;

struct LevelScreenSettings {
    int width = kBoardWidth;
    int height = kBoardHeight;
    std::string levelString;
    bool isDragMode = false;
    bool isDragAndTap = false;  // drag or tap, told apart by how far the press moves
    bool taskShuffle = true;
    bool mergeControl = true;
    int totalCake4Editor = 1;
    // Empty plates an author deals slices onto, instead of a level code.
    bool authorPlates = false;
    // The on-screen cursor layer (the desktop game shows it instead of the system cursor).
    bool cursorOverlay = false;
    int cursorType = 0;
    bool showClicks = true;
};

}  // namespace dulcora
