#pragma once
// What an object looks like, as plain data. The renderer reads it; the rules
// only ever change a few fields (a wedge's fillet, a label's text, a fill amount).
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

enum class Shape {
    None,
    Rect,         // size.x by size.y, centred; `radius` rounds the corners
    Circle,       // ellipse of size.x by size.y
    Wedge,        // pie wedge: `radius`, `angle` (sweep, degrees), `fillet`
    RingWedge,    // ring sector: `innerRadius` to `radius`, `angle`, `fillet`
    Polyline,     // `points`, `thickness`, `roundJoins`
    Text,         // `text`, `fontSize`
    Picture,      // `picture` by name, size.x by size.y, `fillAmount`
    Particles,    // a burst; drawn by the renderer from `style` and the effect's clock
};

// Which local plane a flat shape lies in. Plate parts lie in XZ (the plate's
// axis is its local y); screen-facing parts in XY. In XZ, angle 0 points along
// local +z and positive angles turn towards +x; a wedge covers the angles from
// 0 down to -angle.
enum class Plane { XY, XZ };

struct LinePoint {
    Vec3 position;
    Color color;
};

struct Visual {
    Shape shape = Shape::None;
    Plane plane = Plane::XY;
    Color color;
    Color outline{0, 0, 0, 0};
    Vec2 size{1, 1};
    float radius = 0.5f;
    float innerRadius = 0.25f;
    float angle = 60.0f;
    float fillet = 0.0f;
    std::string text;
    float fontSize = 0.5f;
    std::string picture;
    float fillAmount = 1.0f;
    int style = 0;       // a pattern or variant number the renderer understands
    int sortOrder = 0;   // drawn after lower numbers at equal depth
    bool screenSpace = false;  // positions are pixels on the screen layer
    bool billboard = false;    // drawn upright and facing the viewer whatever its rotation
    // Polyline data.
    std::vector<LinePoint> points;
    float thickness = 0.1f;
    bool roundJoins = false;
};

}  // namespace eng
