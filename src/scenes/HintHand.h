#pragma once
// The hand that points out a hint on demand: the tutorial's pictures, without
// a hit area, so the player can tap the cake right under it.
#include "engine/Scene.h"

namespace dulcora {

eng::GameObject* makeHintHand(eng::Scene& s);

}  // namespace dulcora
