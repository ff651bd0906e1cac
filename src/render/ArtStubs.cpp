/*
 * Draws each piece of art as one or a few flat shapes. The painters ignore the name and pose they
 * are given and the panel ignores its kind, so different customers, icons or surfaces come out
 * alike.
 */
#include "render/ArtParts.h"

namespace render::art {

void paintCustomer(Pen& pen, const std::string&, const Pose&) { pen.rect(40, 20, 160, 300, rgb(200, 120, 90), 40); }
void paintHand(Pen& pen, const std::string&, const Pose&) { pen.rect(10, 10, 90, 110, rgb(250, 220, 190), 30); }
void paintIcon(Pen& pen, const std::string&, const Pose&) { pen.circle({64, 64}, 60, rgb(250, 200, 80)); }
void paintProgress(Pen& pen, const std::string&, const Pose&) { pen.rect(16, 16, 480, 480, rgb(240, 150, 160), 60); }
void paintCursor(Pen& pen, const std::string&, const Pose&) { pen.polygon({{4, 4}, {40, 30}, {10, 44}}, rgb(255, 255, 255)); }
PictureInfo cursorHotSpot(int) { return {64, 64, 4, 4}; }

void wedge(Pen& pen, const WedgeLook& w) {
    if (w.ring) pen.ring({0, 0}, w.innerRadius, w.radius, w.start, w.sweep, w.fillet, w.colour);
    else pen.wedge({0, 0}, w.radius, w.start, w.sweep, w.fillet, w.colour);
}

void panel(Pen& pen, int, float width, float height, float corner, Rgba colour) {
    pen.rect(-width / 2, -height / 2, width, height, colour, corner);
}

void burst(Pen& pen, int, double age, float duration, float width, float, Rgba colour) {
    const float t = static_cast<float>(age / duration);
    // The dots stand 0.5236 radians (30 degrees) apart, so twelve close the circle. Their distance
    // from the centre is width / 2 times t: with width 4 and t at 0.5 they sit 1 unit out.
    for (int i = 0; i < 12; ++i) {
        const float a = i * 0.5236f;
        pen.circle({std::cos(a) * width * 0.5f * t, std::sin(a) * width * 0.5f * t}, 0.12f, colour);
    }
}

}  // namespace render::art
