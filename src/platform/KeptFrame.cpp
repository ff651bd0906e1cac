/*
 * Joins the scene's kept drawing to the canvas's kept picture, so that draw() can skip an
 * unchanged frame.
 */
#include "platform/KeptFrame.h"

#include <cmath>

namespace platform {

KeptFrame::KeptFrame()
    : scene_([this](const render::TextRun& run) {
          // Where the canvas lays it out, with a pixel's rounding either way.
          render::Area a;
          if (!canvas_) return a;
          const render::Point size = canvas_->measureText(run.text, run.size);
          const auto [x, y] = Canvas::textOrigin(run, size);
          // Text from x 10.4 to 50.2 is taken as 8 to 53.
          a.add(std::floor(x) - 2, std::floor(y) - 2);
          a.add(std::ceil(x + size.x) + 2, std::ceil(y + size.y) + 2);
          return a;
      }) {}

bool KeptFrame::draw(const eng::Scene& scene, Canvas& canvas, render::Rgba background, bool must, Canvas::Box& box) {
    canvas_ = &canvas;
    // update() stands first so that a forced draw still brings scene_ up to date; behind "must" it
    // would be skipped.
    if (!scene_.update(scene) && !must) return false;
    box = still_.draw(canvas, scene_, background);
    return true;
}

}  // namespace platform
