#pragma once
// The level screen "game", laid out in code: board, cells, templates, counter,
// customers, buttons, hints and decorations.
#include <string>

#include "engine/Components.h"
#include "engine/Scene.h"

namespace dulcora {

class GameManager;

// What a caller (the runner, the desktop game, a test) may change before the
// screen loads. They last across loads, so a restart keeps them.
struct LevelScreenSettings {
    int width = 4;
    int height = 6;
    std::string levelString;
    bool isDragMode = false;
    bool taskShuffle = true;
    bool mergeControl = true;
    int totalCake4Editor = 1;
    // The on-screen cursor layer (the desktop game shows it instead of the system cursor).
    bool cursorOverlay = false;
    int cursorType = 0;
    bool showClicks = true;

    static LevelScreenSettings& current();
};

// World layout of the screen.
namespace layout {
inline constexpr float cellSize = 1.85f;
inline constexpr float cellZ = 0.95f;
inline constexpr float boardBottom = -6.7f;  // centre of row 0
inline constexpr float counterY = 4.35f;
eng::Vec3 cellCentre(int x, int y, int width);
}  // namespace layout

// Templates, usable on their own in tests.
eng::GameObject* makeCake(eng::Scene& s);
eng::GameObject* makeLine(eng::Scene& s);
eng::GameObject* makeFlyingSlice(eng::Scene& s, int pieType);
eng::GameObject* makeCustomer(eng::Scene& s);
void buildWedgeLook(eng::GameObject* wedge, int pieType, float radius);

// Builds the level screen into `s` and returns its controller.
GameManager* buildLevelScreen(eng::Scene& s);
// Adds the main camera of our portrait layout.
void addMainCamera(eng::Scene& s);

}  // namespace dulcora
