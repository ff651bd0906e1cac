#pragma once
// One shown frame of a scene into a canvas, as the desktop draws it: only when
// the picture may have changed, and then only where it did (StillLayer). The
// frame loop and the motion benchmark share it, so the benchmark measures what
// the window does.
#include "engine/Scene.h"
#include "platform/Canvas.h"
#include "platform/StillLayer.h"
#include "render/DrawList.h"
#include "render/SceneWatch.h"

namespace platform {

class KeptFrame {
public:
    // Draws `scene` into `canvas` when it changed (or `must`); false when the
    // canvas still holds its picture. `box` gets what was drawn again.
    bool draw(const eng::Scene& scene, Canvas& canvas, render::Rgba background, bool must, Canvas::Box& box);
    // Forgets the kept frame (the canvas was replaced).
    void reset() { still_.reset(); }
    // The last frame drawn moves with the clock alone: the next one differs.
    bool movesWithClock() const { return list_.movesWithClock; }
    double redrawnShare() const { return still_.redrawnShare(); }

private:
    render::DrawList list_;
    render::SceneWatch watch_;
    StillLayer still_;
};

}  // namespace platform
