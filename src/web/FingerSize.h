#pragma once
// Buttons a finger can hit: on a small or wide screen the room is drawn small,
// and a button a fingertip's width across would shrink under it. Each button
// of a screen grows (about its centre) until its shorter side is at least the
// page's minimum; where it is drawn large enough it keeps its authored size.
// A button held at the top of the room grows downwards, so it stays whole on
// the screen with the gap above it it was laid out with.
#include "engine/Components.h"
#include "engine/Scene.h"

namespace dulcora {
class TopAnchor;
}

namespace web {

class FingerSize : public eng::Component {
public:
    const float* minPixels = nullptr;  // the page's smallest button side, in screen pixels

    void start() override;
    void update() override;

private:
    friend void fitButtonsToFingers(eng::Scene&, const float*);
    eng::Vec3 authored_;
    dulcora::TopAnchor* anchor_ = nullptr;  // placed here instead, from its laid-out height
    float laidOutY_ = 0, gap_ = 0;
};

// Gives every button of `scene` a FingerSize reading `minPixels`.
void fitButtonsToFingers(eng::Scene& scene, const float* minPixels);

}  // namespace web
