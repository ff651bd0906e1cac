#pragma once
// The step tray on the counter: a dot fills for every order served today, up to three.
#include "engine/Scene.h"

namespace dulcora {

class GameManager;
class troy;

// Adds the tray and its binding to the level screen; call after the controller exists.
troy* addStepTray(eng::Scene& s, GameManager* gm, eng::Vec3 position);

}  // namespace dulcora
