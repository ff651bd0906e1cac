#pragma once
// Keeps the top of the room (the awning, the day badge and the buttons) at the
// top of the picture whatever the window's shape: tall windows see more wall
// between the awning and the counter instead of an awning hanging halfway down.
#include "engine/Components.h"
#include "engine/GameObject.h"

namespace dulcora {

class TopAnchor : public eng::Component {
public:
    // How far below the visible top the object stands; it never sinks below
    // the height it was laid out at.
    float below = 0;

    void start() override;
    void update() override;

private:
    float laidOutY_ = 0;
    bool placed_ = false;
};

// Anchors `o` so that it keeps the distance to the top it has on the design screen.
TopAnchor* anchorToTop(eng::GameObject* o, float designTop);

}  // namespace dulcora
