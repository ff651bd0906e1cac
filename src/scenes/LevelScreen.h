#pragma once
// The level screen "game", laid out in code: board, cells, templates, counter,
// customers, buttons, hints and decorations.
#include <string>

#include "engine/Components.h"
#include "engine/Scene.h"
#include "level/LevelSettings.h"

namespace dulcora {

class GameManager;
class Session;

// World layout of the screen.
namespace layout {
inline constexpr float cellSize = 1.85f;
inline constexpr float cellZ = 0.95f;
inline constexpr float boardBottom = -6.7f;  // centre of row 0
inline constexpr float counterY = 4.35f;
// Where the customer at the counter stands, and the side door the customers
// come in and go out by: the waiting ones stand behind it, out of sight.
inline constexpr float counterSpotX = -0.2f;
inline constexpr float doorX = 3.8f;
eng::Vec3 cellCentre(int x, int y, int width);
}  // namespace layout

// Templates, usable on their own in tests.
eng::GameObject* makeCake(eng::Scene& s);
eng::GameObject* makeLine(eng::Scene& s);
eng::GameObject* makeFlyingSlice(eng::Scene& s, int pieType);
eng::GameObject* makeCustomer(eng::Scene& s);
void buildWedgeLook(eng::GameObject* wedge, int pieType, float radius);

// Builds the level screen into `s` for the session's settings and returns its controller.
GameManager* buildLevelScreen(eng::Scene& s, Session& session);
// Empty plates on a loose chequer of cells, for an author to deal slices onto.
void addAuthorPlates(eng::Scene& s, GameManager& gm);
// Adds the main camera of our portrait layout.
void addMainCamera(eng::Scene& s);

}  // namespace dulcora
