#include "platform/KeptFrame.h"

#include "render/SceneDraw.h"

namespace platform {

bool KeptFrame::draw(const eng::Scene& scene, Canvas& canvas, render::Rgba background, bool must, Canvas::Box& box) {
    // The watch looks every time, so its digest is the one of the frame shown last.
    const bool changed = watch_.changed(scene);
    if (!changed && !must && !list_.movesWithClock) return false;
    render::drawScene(scene, list_);
    box = still_.draw(canvas, list_, background);
    return true;
}

}  // namespace platform
