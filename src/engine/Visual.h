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
    Particles,    // a burst; drawn by the renderer from `look` and the effect's clock
};

// Which local plane a flat shape lies in. Plate parts lie in XZ (the plate's
// axis is its local y); screen-facing parts in XY. In XZ, angle 0 points along
// local +z and positive angles turn towards +x; a wedge covers the angles from
// 0 down to -angle.
enum class Plane { XY, XZ };

// The decorated surfaces a Rect can be drawn as.
enum class Panel : unsigned char {
    Plain,
    Bubble,   // a speech bubble with a tail
    Parquet,  // herring-bone boards
    Carpet,   // with a gold border
    Counter,  // wooden, with a lighter top
    Floorboards,
    Shelf,
    Window,
    Wallpaper,  // striped
    Awning,
    TrayRim,      // a tray's rim only: the tiles cover the rest
    Banner,       // a ribbon banner with stars
    Door,         // a shop door in its frame
    TitleBanner,  // the ribbon banner bare, for a title
    Clock,        // a round wall clock
};

// What a Visual shows beyond its bare shape. Each shape reads only the kinds
// meant for it and is drawn plain otherwise.
class Look {
public:
    enum class Kind : unsigned char {
        Plain,
        Pie,         // Wedge, RingWedge: slices of one pie type (cake/PieTypes.h)
        ArrowHead,   // Wedge: a merge direction marker
        CreamLayer,  // RingWedge: the cream layer of the ring pie
        Ring,        // Circle: only the band from innerRadius out, what a disc on top leaves showing
        Surface,     // Rect: one of the decorated panels
        Variant,     // Picture, Particles: one of the drawing's numbered variants
    };

    constexpr Look() = default;
    static constexpr Look pie(int type) { return {Kind::Pie, type}; }
    static constexpr Look arrowHead() { return {Kind::ArrowHead, 0}; }
    static constexpr Look creamLayer() { return {Kind::CreamLayer, 0}; }
    static constexpr Look ring() { return {Kind::Ring, 0}; }
    static constexpr Look panel(Panel p) { return {Kind::Surface, static_cast<int>(p)}; }
    static constexpr Look variant(int n) { return {Kind::Variant, n}; }

    constexpr Kind kind() const { return kind_; }
    // Each reads its own kind and the plain value for any other.
    constexpr int pieType() const { return kind_ == Kind::Pie ? n_ : 0; }
    constexpr Panel surface() const { return kind_ == Kind::Surface ? static_cast<Panel>(n_) : Panel::Plain; }
    constexpr int variantNumber() const { return kind_ == Kind::Variant ? n_ : 0; }
    // Kind and number in one word, for digests.
    constexpr unsigned long long word() const {
        return (static_cast<unsigned long long>(kind_) << 32) | static_cast<unsigned>(n_);
    }
    constexpr bool operator==(const Look& o) const { return kind_ == o.kind_ && n_ == o.n_; }
    constexpr bool operator!=(const Look& o) const { return !(*this == o); }

private:
    constexpr Look(Kind k, int n) : kind_(k), n_(n) {}
    Kind kind_ = Kind::Plain;
    int n_ = 0;
};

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
    Look look;           // a pie type, a panel, an ornament or a variant, by what the shape reads
    int sortOrder = 0;   // drawn after lower numbers at equal depth
    bool screenSpace = false;  // positions are pixels on the screen layer
    bool billboard = false;    // drawn upright and facing the viewer whatever its rotation
    // Polyline data.
    std::vector<LinePoint> points;
    float thickness = 0.1f;
    bool roundJoins = false;
};

}  // namespace eng
