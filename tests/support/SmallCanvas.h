#pragma once
// What the drawing tests play: day 25, the most on the board, on a small
// phone-shaped canvas, so every frame can be checked against a full drawing.
#include "host/SimDriver.h"
#include "level/LevelTable.h"

namespace dulcora {

constexpr int kSmallWidth = 360;
constexpr int kSmallHeight = 640;

inline SimOptions busiestOnSmallCanvas(int cursor = -1) {
    SimOptions o;
    o.level = builtInLevelCodes().at(24);
    o.width = kSmallWidth;
    o.height = kSmallHeight;
    o.cursor = cursor;
    return o;
}

}  // namespace dulcora
