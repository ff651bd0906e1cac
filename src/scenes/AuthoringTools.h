#pragma once
// The authoring board's keys: F deals slices onto the plates again, C takes the
// board's level code (to the clipboard, and to whoever listens).
#include <functional>
#include <string>

#include "engine/Scene.h"

namespace dulcora {

// Adds the keys to a loaded level screen; a screen without a board ignores them.
void addAuthoringKeys(eng::Scene& scene, std::function<void(const std::string& code)> onCode = {});

}  // namespace dulcora
