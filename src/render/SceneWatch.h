#pragma once
// Tells whether a scene would draw differently from when it was last drawn,
// without drawing it: a digest of everything the scene drawing reads (every
// object's activity, transform, parent and look, the animation states, bursts
// and layout pivots, the camera and the screen size). A front end that shows
// frames only when this or the clock says so idles at no cost.
#include <cstdint>

#include "engine/Scene.h"

namespace render {

// The digest of what drawing `scene` depends on, besides the clock.
uint64_t sceneDigest(const eng::Scene& scene);

class SceneWatch {
public:
    // True when the scene's digest differs from the one last remembered (or
    // none was), remembering the new one.
    bool changed(const eng::Scene& scene);
    // Forgets the last digest, so the next call says changed.
    void reset() { known_ = false; }

private:
    uint64_t last_ = 0;
    bool known_ = false;
};

}  // namespace render
