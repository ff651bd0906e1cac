#pragma once
// One shown frame of a scene into a canvas, as the desktop draws it: only when
// the picture changed, and then only where it did. The scene's drawing is kept
// object by object (render::KeptScene), so only what changed is drawn into a
// draw list again, and the canvas keeps the last frame (StillLayer). The frame
// loop and the motion benchmark share it, so the benchmark measures what the
// window does.
#include "engine/Scene.h"
#include "platform/Canvas.h"
#include "platform/StillLayer.h"
#include "render/KeptScene.h"

namespace platform {

class KeptFrame {
public:
    KeptFrame();
    // Draws `scene` into `canvas` when it changed (or `must`); false when the
    // canvas still holds its picture. `box` gets what was drawn again.
    bool draw(const eng::Scene& scene, Canvas& canvas, render::Rgba background, bool must, Canvas::Box& box);
    // Forgets the kept frame (the canvas was replaced).
    void reset() {
        still_.reset();
        scene_.reset();
    }
    // Nothing moves for now: what was kept for the next frame of a motion goes.
    void rest() { still_.rest(); }
    // The last frame drawn moves with the clock alone: the next one differs.
    bool movesWithClock() const { return scene_.movesWithClock(); }
    double redrawnShare() const { return still_.redrawnShare(); }
    double underShare() const { return still_.underShare(); }
    const render::KeptScene& scene() const { return scene_; }

private:
    Canvas* canvas_ = nullptr;  // the one text is laid out by
    render::KeptScene scene_;
    StillLayer still_;
};

}  // namespace platform
