#pragma once
// The cursor layer of both screens: a picture that follows the pointer on the
// screen layer, with its click effect.
#include "engine/Scene.h"

namespace dulcora {

class CursorCanvas;
struct LevelScreenSettings;

// Adds the layer when the screen settings ask for it; null otherwise.
CursorCanvas* addCursorLayer(eng::Scene& s, const LevelScreenSettings& cfg);

}  // namespace dulcora
