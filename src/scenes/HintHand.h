#pragma once
// The hand that points out a hint on demand: the tutorial's pictures, without
// a hit area, so the player can tap the cake right under it.
#include "engine/Scene.h"

namespace dulcora {

eng::GameObject* makeHintHand(eng::Scene& s);

// One of the hand's two pictures (frame 0 points, frame 1 presses) under
// `root`, its fingertip resting just off the middle of the cake below it.
// The tutorial's hand and the hint's are made of the same two.
eng::GameObject* addHandPicture(eng::Scene& s, eng::GameObject* root, const char* name, int frame);

}  // namespace dulcora
