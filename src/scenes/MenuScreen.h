#pragma once
// The menu screen "_menu": the progress bar and the next button.
#include "engine/Scene.h"

namespace dulcora {

class menuManager;
class Session;

menuManager* buildMenuScreen(eng::Scene& s, Session& session);

}  // namespace dulcora
