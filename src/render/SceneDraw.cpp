#include "render/SceneDraw.h"
#include "render/KeptScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Game.h"
#include "render/Art.h"
#include "render/Pen.h"

namespace render {
namespace {

using eng::GameObject;
using eng::Mat4;
using eng::Shape;
using eng::Vec3;
using eng::Visual;

Rgba toRgba(const eng::Color& c) {
    auto u = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

struct Item {
    const GameObject* object;
    Mat4 world;
    float depth;
};

// Active objects with a look, each with its world matrix, parents before children.
void collect(const GameObject* o, const Mat4& parentWorld, std::vector<Item>& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    const Mat4 world = parentWorld * o->localMatrix();
    if (o->visual().shape != Shape::None) out.push_back({o, world, world.at(2, 3)});
    for (const GameObject* c : o->children()) collect(c, world, out);
}

float columnLength(const Mat4& m, int col) {
    return std::sqrt(m.at(0, col) * m.at(0, col) + m.at(1, col) * m.at(1, col) + m.at(2, col) * m.at(2, col));
}

class Walker {
public:
    Walker(const eng::Scene& scene, DrawList& out, const SceneDrawOptions& options)
        : out_(&out), options_(options), camera_(scene.mainCamera()) {
        if (camera_) ppu_ = camera_->pixelsPerUnit();
        screenW_ = static_cast<float>(scene.game().screenWidth());
        screenH_ = static_cast<float>(scene.game().screenHeight());
    }

    // Which layer of pie wedges to draw, or all (-1).
    void setWedgeLayer(int layer) { wedgeLayer_ = layer; }
    // Where what is drawn goes from now on.
    void setOut(DrawList& out) { out_ = &out; }

    void draw(const Item& item) {
        const Visual& v = item.object->visual();
        const bool screen = v.screenSpace;
        if (!screen && !camera_) return;
        switch (v.shape) {
            case Shape::None: break;
            case Shape::Polyline: polyline(v); break;
            case Shape::Text: text(item, v); break;
            case Shape::Picture: picture(item, v); break;
            case Shape::Particles: particles(item, v); break;
            default: flat(item, v); break;
        }
    }

private:
    Point project(const Vec3& world) const {
        const Vec3 s = camera_->worldToScreen(world);
        return {s.x, s.y};
    }

    // The map from the shape's local (u, v) plane to screen pixels.
    Affine2 localToScreen(const Item& item, const Visual& v) const {
        const Mat4& m = item.world;
        const int second = v.plane == eng::Plane::XZ ? 2 : 1;
        if (v.screenSpace) {
            // Pixels already, y down: the local frame maps straight through.
            return {m.at(0, 0), m.at(1, 0), -m.at(0, second), -m.at(1, second), m.at(0, 3), m.at(1, 3)};
        }
        const Point o = project(m.translation());
        if (v.billboard) {
            const float sx = columnLength(m, 0) * ppu_, sy = columnLength(m, second) * ppu_;
            return {sx, 0, 0, -sy, o.x, o.y};
        }
        const Point pu = project(m.transformPoint({1, 0, 0}));
        const Vec3 second3 = second == 2 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        const Point pv = project(m.transformPoint(second3));
        return {pu.x - o.x, pu.y - o.y, pv.x - o.x, pv.y - o.y, o.x, o.y};
    }

    // The world's turn of an object about the view axis, for figures that face
    // where they walk: -1 turned to screen left, 1 to the right.
    static float facingOf(const Item& item) {
        const float deg = std::atan2(item.world.at(1, 0), item.world.at(0, 0)) * 180.0f / eng::kPi;
        if (deg < -45 && deg > -135) return -1;
        if (deg > 45 && deg < 135) return 1;
        return 0;
    }

    // True when the box (x0, y0)-(x1, y1) of a local frame, grown by `grow`
    // of its size, lands wholly off the screen: nothing there is worth cutting
    // into triangles.
    bool offScreen(const Affine2& map, float x0, float y0, float x1, float y1, float grow) const {
        if (!(screenW_ > 0) || !(screenH_ > 0)) return false;
        const float gx = (x1 - x0) * grow, gy = (y1 - y0) * grow;
        float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
        for (const Point c : {Point{x0 - gx, y0 - gy}, Point{x1 + gx, y0 - gy}, Point{x0 - gx, y1 + gy}, Point{x1 + gx, y1 + gy}}) {
            const Point p = map.apply(c);
            lo_x = std::min(lo_x, p.x);
            lo_y = std::min(lo_y, p.y);
            hi_x = std::max(hi_x, p.x);
            hi_y = std::max(hi_y, p.y);
        }
        return hi_x < 0 || hi_y < 0 || lo_x > screenW_ || lo_y > screenH_;
    }

    void flat(const Item& item, const Visual& v) {
        const Affine2 map = localToScreen(item, v);
        const float ex = v.shape == Shape::Rect || v.shape == Shape::Circle ? v.size.x / 2 : v.radius;
        const float ey = v.shape == Shape::Rect || v.shape == Shape::Circle ? v.size.y / 2 : v.radius;
        if (offScreen(map, -ex, -ey, ex, ey, 0.3f)) return;
        Pen pen(out_->mesh(), map, options_.maxError);
        const Rgba colour = toRgba(v.color);
        const bool outlined = v.outline.a > 0;
        const Rgba outline = toRgba(v.outline);
        // Outlines keep about the same width on screen whatever the scale.
        const float stroke = pen.stretch() > 0 ? 0.06f * ppuOr(60) / pen.stretch() : 0.06f;
        switch (v.shape) {
            case Shape::Rect: {
                const float w = v.size.x, h = v.size.y;
                const float corner = std::min(v.radius, 0.5f * std::min(w, h));
                // Panels are drawn y down, like the screen.
                Pen down = pen.within({1, 0, 0, -1, 0, 0});
                down.setView(viewOf(down.map()));
                art::panel(down, v.look.surface(), w, h, corner, colour);
                if (outlined) down.rectOutline(-w / 2, -h / 2, w, h, corner, stroke, outline);
                break;
            }
            case Shape::Circle: {
                const float rx = v.size.x / 2, ry = v.size.y / 2;
                if (v.look.kind() == eng::Look::Kind::Ring && v.innerRadius > 0 && v.innerRadius < rx) {
                    // A ring: what shows of a disc that something else covers inside.
                    const float k = v.innerRadius / rx;
                    const float width = rx * (1 - k);
                    pen.ellipseOutline({0, 0}, rx - width / 2, ry - ry * (1 - k) / 2, width, colour);
                } else {
                    pen.ellipse({0, 0}, rx, ry, colour);
                }
                if (outlined) pen.ellipseOutline({0, 0}, rx, ry, stroke, outline);
                break;
            }
            case Shape::Wedge:
            case Shape::RingWedge: {
                art::WedgeLook look;
                look.shows = v.look;
                look.colour = colour;
                look.radius = v.radius;
                look.innerRadius = v.innerRadius;
                look.start = -90;
                look.sweep = -v.angle;
                look.fillet = v.fillet;
                look.ring = v.shape == Shape::RingWedge;
                look.layer = wedgeLayer_;
                art::wedge(pen, look);
                if (outlined) {
                    if (look.ring) pen.ringOutline({0, 0}, v.innerRadius, v.radius, -90, -v.angle, v.fillet, stroke, outline);
                    else pen.wedgeOutline({0, 0}, v.radius, -90, -v.angle, v.fillet, stroke, outline);
                }
                break;
            }
            default: break;
        }
    }

    float ppuOr(float fallback) const { return ppu_ > 0 ? ppu_ : fallback; }

    // The screen as a box in the local frame of `map`.
    Rect viewOf(const Affine2& map) const {
        const float det = map.a * map.d - map.b * map.c;
        if (std::fabs(det) < 1e-12f || !(screenW_ > 0) || !(screenH_ > 0)) return {-1e9f, -1e9f, 2e9f, 2e9f};
        const Affine2 inv{map.d / det, -map.b / det, -map.c / det, map.a / det, 0, 0};
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Point corner : {Point{0, 0}, Point{screenW_, 0}, Point{0, screenH_}, Point{screenW_, screenH_}}) {
            const Point p = inv.apply({corner.x - map.tx, corner.y - map.ty});
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void polyline(const Visual& v) {
        if (v.points.size() < 2) return;
        // Kept from line to line: a path line changes every frame its cake moves.
        thread_local std::vector<render::LinePoint> points_;
        points_.clear();
        for (const eng::LinePoint& p : v.points) points_.push_back({project(p.position), toRgba(p.color)});
        Tessellation q;
        q.maxError = options_.maxError;
        render::polyline(out_->mesh(), points_, v.thickness, q);
    }

    void text(const Item& item, const Visual& v) {
        if (v.text.empty()) return;
        const Affine2 map = localToScreen(item, v);
        const float scale = std::hypot(map.c, map.d);
        TextRun run;
        run.text = v.text;
        run.x = map.tx;
        run.y = map.ty;
        run.size = v.fontSize * scale;
        run.align = TextAlign::Center;
        run.baseline = TextBaseline::Middle;
        if (v.outline.a > 0) {
            // A soft drop shadow in the outline colour lifts the label off busy backgrounds.
            TextRun shadow = run;
            shadow.colour = toRgba(v.outline);
            shadow.x += run.size * 0.04f;
            shadow.y += run.size * 0.06f;
            out_->addText(shadow);
        }
        run.colour = toRgba(v.color);
        out_->addText(std::move(run));
    }

    // The picture frame: its own pixels, y down, stretched over the object's size.
    void picture(const Item& item, const Visual& v) {
        const art::PictureInfo* info = art::pictureInfo(v.picture);
        const Affine2 map = localToScreen(item, v);
        const float w = info ? info->width : 1, h = info ? info->height : 1;
        // Screen-layer pictures sit by their layout pivot; world pictures by their centre.
        float px = 0.5f, py = 0.5f;
        if (v.screenSpace)
            if (const auto* rect = item.object->getComponent<eng::LayoutRect>()) {
                px = rect->pivot().x;
                py = rect->pivot().y;
            }
        const float sx = v.size.x, sy = v.size.y;
        Affine2 frame = compose(map, Affine2{sx / w, 0, 0, -sy / h, -px * sx, py * sy});
        const Rgba tint = toRgba(v.color);
        if (!info) {
            // A picture the game does not paint itself: the back end may hold it.
            const Point a = frame.apply({0, 0}), b = frame.apply({w, h});
            PictureDraw d;
            d.name = v.picture;
            d.dest = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
            d.tint = tint;
            if (v.fillAmount < 1) {
                d.fill = FillMethod::Horizontal;
                d.fillAmount = std::max(0.0f, v.fillAmount);
            }
            out_->addPicture(std::move(d));
            return;
        }
        if (v.fillAmount <= 0) return;
        // Figures reach a little past their frames (a raised hand, hearts).
        if (offScreen(frame, 0, 0, w, h, 0.3f)) return;
        art::Pose pose;
        pose.variant = v.look.variantNumber();
        if (const auto* anim = item.object->getComponent<eng::Animator>()) {
            pose.state = anim->state();
            pose.time = anim->stateTime();
            if (art::pictureMoves(v.picture, pose)) out_->movesWithClock = true;
        }
        pose.facing = v.billboard ? facingOf(item) : 0;
        // Drawn looking right; turned to the left, the figure is mirrored.
        if (pose.facing < 0) frame = compose(frame, Affine2{-1, 0, 0, 1, w, 0});
        Mesh& mesh = out_->mesh();
        const std::size_t firstIndex = mesh.indices.size();
        Pen pen(mesh, frame, options_.maxError);
        // A see-through picture is drawn as one faded layer: made see-through
        // part by part, its parts would show through each other.
        if (tint.a < 255) pen.setWash({tint.r, tint.g, tint.b, 255}, 1.0f - tint.a / 255.0f);
        art::drawPicture(pen, v.picture, pose);
        if (v.fillAmount < 1) clipToFill(mesh, firstIndex, frame, v.fillAmount * w);
    }

    // Keeps the part of the triangles from `firstIndex` on whose picture x is
    // below `limit`: the bar fills from its left edge.
    static void clipToFill(Mesh& mesh, std::size_t firstIndex, const Affine2& frame, float limit) {
        // The picture x of a screen point, from the inverse of the frame's map.
        const float det = frame.a * frame.d - frame.b * frame.c;
        if (std::fabs(det) < 1e-12f) return;
        const float ia = frame.d / det, ic = -frame.c / det;
        const float itx = -(ia * frame.tx + ic * frame.ty);
        auto pictureX = [&](const Vertex& p) { return ia * p.x + ic * p.y + itx; };
        std::vector<uint32_t> kept;
        kept.reserve(mesh.indices.size() - firstIndex);
        const std::size_t end = mesh.indices.size();
        for (std::size_t i = firstIndex; i + 2 < end; i += 3) {
            const uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
            float x[3];
            int inside = 0;
            for (int k = 0; k < 3; ++k) {
                x[k] = pictureX(mesh.vertices[t[k]]);
                inside += x[k] <= limit;
            }
            if (inside == 3) {
                kept.insert(kept.end(), t, t + 3);
                continue;
            }
            if (inside == 0) continue;
            // Sutherland-Hodgman against one edge: up to a quad, fanned.
            uint32_t poly[4];
            int n = 0;
            for (int k = 0; k < 3; ++k) {
                const int j = (k + 1) % 3;
                const bool inK = x[k] <= limit, inJ = x[j] <= limit;
                if (inK) poly[n++] = t[k];
                if (inK != inJ) {
                    const Vertex a = mesh.vertices[t[k]], b = mesh.vertices[t[j]];
                    const float s = (limit - x[k]) / (x[j] - x[k]);
                    Vertex m = a;
                    m.x = a.x + (b.x - a.x) * s;
                    m.y = a.y + (b.y - a.y) * s;
                    auto lerp8 = [s](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * s)); };
                    m.r = lerp8(a.r, b.r);
                    m.g = lerp8(a.g, b.g);
                    m.b = lerp8(a.b, b.b);
                    m.a = lerp8(a.a, b.a);
                    mesh.vertices.push_back(m);
                    poly[n++] = static_cast<uint32_t>(mesh.vertices.size() - 1);
                }
            }
            for (int k = 1; k + 1 < n; ++k) {
                kept.push_back(poly[0]);
                kept.push_back(poly[k]);
                kept.push_back(poly[k + 1]);
            }
        }
        mesh.indices.resize(firstIndex);
        mesh.indices.insert(mesh.indices.end(), kept.begin(), kept.end());
    }

    void particles(const Item& item, const Visual& v) {
        const auto* effect = item.object->getComponent<eng::ParticleEffect>();
        if (!effect || !effect->playing()) return;
        out_->movesWithClock = true;
        Visual upright = v;
        upright.billboard = true;
        const Affine2 map = localToScreen(item, upright);
        // y down inside the burst's box.
        Pen pen(out_->mesh(), compose(map, Affine2{1, 0, 0, -1, 0, 0}), options_.maxError);
        art::burst(pen, v.look.variantNumber(), effect->age(), effect->duration, v.size.x, v.size.y, toRgba(v.color));
    }

    DrawList* out_;
    const SceneDrawOptions& options_;
    const eng::Camera* camera_;
    float ppu_ = 0;
    float screenW_ = 0, screenH_ = 0;
    int wedgeLayer_ = -1;
};

// Screen-layer objects go on top; the world farthest first, then by sort order, then as made
// (ids are unique, so the order is total and a sort needs no scratch memory to keep it).
bool drawnBefore(const Item& a, const Item& b) {
    const bool sa = a.object->visual().screenSpace, sb = b.object->visual().screenSpace;
    if (sa != sb) return !sa;
    if (!sa && a.depth != b.depth) return a.depth > b.depth;
    if (a.object->visual().sortOrder != b.object->visual().sortOrder)
        return a.object->visual().sortOrder < b.object->visual().sortOrder;
    return a.object->id() < b.object->id();
}

void sortItems(std::vector<Item>& items) { std::sort(items.begin(), items.end(), drawnBefore); }

// Pie wedges drawn layer by layer when others lie beside them at one depth.
bool layered(const Item& it) {
    const Visual& v = it.object->visual();
    const eng::Look::Kind kind = v.look.kind();
    const bool ornament = kind == eng::Look::Kind::ArrowHead || kind == eng::Look::Kind::CreamLayer;
    return (v.shape == Shape::Wedge || v.shape == Shape::RingWedge) && !ornament && v.outline.a <= 0 &&
           !v.screenSpace;
}

// Calls draw(item, wedge layer or -1) for each piece of the frame in drawing order.
// Pie wedges side by side at one depth (the slices on the plates) are drawn
// layer by layer, crusts, then fillings, then toppings: each colour comes in
// one run, whose smooth edges meet without a seam.

// Whether `b`, right after `a`, is drawn layer by layer with it.
bool joined(const Item& a, const Item& b) { return layered(a) && layered(b) && a.depth == b.depth; }

template <class Draw>
void forEachPiece(const std::vector<Item>& items, Draw&& draw) {
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        while (j < items.size() && layered(items[j]) && items[j].depth == items[i].depth) ++j;
        if (j - i < 2) {
            draw(items[i], -1);
            ++i;
            continue;
        }
        for (int layer = 0; layer < art::WedgeLook::kLayers; ++layer)
            for (std::size_t k = i; k < j; ++k) draw(items[k], layer);
        i = j;
    }
}

}  // namespace

void drawScene(const eng::Scene& scene, DrawList& out, const SceneDrawOptions& options) {
    out.clear();
    std::vector<Item> items;
    items.reserve(512);
    for (const GameObject* root : scene.roots()) collect(root, Mat4::identity(), items);
    sortItems(items);
    Walker walker(scene, out, options);
    forEachPiece(items, [&walker](const Item& item, int layer) {
        walker.setWedgeLayer(layer);
        walker.draw(item);
    });
}

// ---------------------------------------------------------------------------
// The kept drawing

void Area::add(float x, float y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
}

void Area::add(const Area& a) {
    if (a.empty()) return;
    add(a.x0, a.y0);
    add(a.x1, a.y1);
}

namespace {

// Bit for bit: a value that reads the same may still draw differently (-0, NaN).
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(const eng::Vec2& a, const eng::Vec2& b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(const eng::Vec3& a, const eng::Vec3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(const eng::Color& a, const eng::Color& b) {
    return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b) && same(a.a, b.a);
}

// Everything of a look the drawing reads.
bool sameLook(const Visual& a, const Visual& b) {
    if (a.shape != b.shape || a.plane != b.plane || !same(a.color, b.color) || !same(a.outline, b.outline) ||
        !same(a.size, b.size) || !same(a.radius, b.radius) || !same(a.innerRadius, b.innerRadius) ||
        !same(a.angle, b.angle) || !same(a.fillet, b.fillet) || !same(a.fontSize, b.fontSize) ||
        !same(a.fillAmount, b.fillAmount) || a.look != b.look || a.sortOrder != b.sortOrder ||
        a.screenSpace != b.screenSpace || a.billboard != b.billboard || !same(a.thickness, b.thickness) ||
        a.roundJoins != b.roundJoins || a.text != b.text || a.picture != b.picture ||
        a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (!same(a.points[i].position, b.points[i].position) || !same(a.points[i].color, b.points[i].color))
            return false;
    return true;
}

// Far outside any screen: a triangle here is never drawn, only passed.
constexpr float kNowhere = -4096;

}  // namespace

struct KeptScene::Node {
    Mat4 local, world;
    uint64_t visited = 0;  // the update that last walked to it
    bool known = false;
    bool listed = false;   // shown, with a look: among the items
    bool joinsNext = false;  // drawn layer by layer with the next item, at its depth
    bool grouped = false;    // drawn layer by layer, one unit a layer
    int32_t place = -1;    // its place among the items, as the last whole pass left them
};

struct KeptScene::Items {
    std::vector<Item> all;  // in drawing order, kept from update to update
    std::vector<Item> fresh, merged;
    std::vector<const GameObject*> visited;
    std::vector<Unit*> work, clock;
};

struct KeptScene::Unit {
    // What it was drawn from.
    Mat4 world;
    Visual look;
    std::string state;          // its animation's state, and how many it entered
    std::size_t entries = 0;
    eng::Vec2 pivot;
    bool playing = false;
    // What it drew, and where.
    DrawList out;
    Area area;
    bool drawn = false;
    bool whole = false;     // blends its colours across triangles: always drawn whole within a box
    std::vector<Rgba> runs;  // the colour of each run it starts, passed by listWithin()
    uint64_t seen = 0;      // the whole pass it was last part of
    uint64_t changed = 0;   // the update that last drew it again, or showed it again or elsewhere
    int32_t at = -1;        // its place in that update's drawing order
    int32_t item = -1;      // its item's place among the items
    int layer = -1;
};

// What listWithin() needs of a unit, side by side with the others in drawing
// order, so a box is tested against the scene without visiting each unit.
struct KeptScene::Spot {
    enum : uint8_t { kAlways = 1, kCommands = 2, kClock = 4 };
    Area area;
    Rgba runs[2];  // the first runs; the rest are read from the unit
    uint32_t count = 0;
    uint8_t flags = 0;

    explicit Spot(const Unit& u) : area(u.area), count(static_cast<uint32_t>(u.runs.size())) {
        for (std::size_t i = 0; i < std::min<std::size_t>(2, u.runs.size()); ++i) runs[i] = u.runs[i];
        if (u.whole || !u.out.texts().empty() || !u.out.pictures().empty()) flags |= kAlways;
        if (!u.out.commands().empty()) flags |= kCommands;
        if (u.out.movesWithClock) flags |= kClock;
    }
};

KeptScene::KeptScene(TextArea textArea, const SceneDrawOptions& options)
    : textArea_(std::move(textArea)), options_(options), items_(std::make_unique<Items>()) {}

KeptScene::~KeptScene() = default;

void KeptScene::reset() {
    units_.clear();
    slots_.clear();
    nodes_.clear();
    order_.clear();
    previous_.clear();
    spots_.clear();
    clock_.clear();
    changes_.clear();
    items_->all.clear();
    view_ = {};
    seen_ = 0;
    whole_ = true;
}

namespace {
constexpr std::size_t kSlots = art::WedgeLook::kLayers + 1;
}

KeptScene::Unit& KeptScene::unitFor(uint64_t id, int layer) {
    const std::size_t slot = std::size_t(id) * kSlots + std::size_t(layer + 1);
    if (slot >= slots_.size()) slots_.resize(std::max(slot + 1, slots_.size() * 2), -1);
    if (slots_[slot] < 0) {
        slots_[slot] = static_cast<int32_t>(units_.size());
        units_.push_back(std::make_unique<Unit>());
    }
    return *units_[std::size_t(slots_[slot])];
}

KeptScene::Unit* KeptScene::findUnit(uint64_t id, int layer) const {
    const std::size_t slot = std::size_t(id) * kSlots + std::size_t(layer + 1);
    return slot < slots_.size() && slots_[slot] >= 0 ? units_[std::size_t(slots_[slot])].get() : nullptr;
}

bool KeptScene::update(const eng::Scene& scene) {
    View view;
    view.scene = &scene;
    view.loads = scene.game().screensLoaded();
    view.width = scene.game().screenWidth();
    view.height = scene.game().screenHeight();
    if (const eng::Camera* cam = scene.mainCamera()) {
        const Vec3 p = cam->gameObject()->position();
        view.camera = cam;
        view.cx = p.x, view.cy = p.y, view.cz = p.z;
        view.dw = cam->designSize.x, view.dh = cam->designSize.y, view.nearClip = cam->nearClip;
    }
    whole_ = !(view == view_) || stamp_ == 0;
    if (whole_) {
        reset();
        view_ = view;
    }
    // Objects marked after the round closed last time changed since.
    const uint64_t since = seen_;
    seen_ = scene.closeChangeRound();
    changes_.clear();
    redrawn_ = 0;
    visited_ = 0;
    steady_ = 0;
    keptPlaces_ = false;
    if (!whole_ && !movesWithClock_ && scene.lastChange() <= since) return false;
    ++stamp_;
    movesWithClock_ = false;

    // The objects that changed, and all below them (a moved parent moves its
    // children), get their world matrix again and their items made anew; the
    // walk goes down only where something below changed. A local matrix is
    // worked out again only when its object was marked.
    std::vector<const GameObject*>& visited = items_->visited;
    visited.clear();
    auto walk = [&](auto&& self, const GameObject* o, const Mat4& parentWorld, bool parentShown, bool forced) -> void {
        if (!forced && o->changedBelowIn() <= since) return;
        const bool shown = parentShown && o->activeSelf() && !o->destroyed();
        const std::size_t id = std::size_t(o->id());
        if (id >= nodes_.size()) nodes_.resize(std::max(id + 1, nodes_.size() * 2));
        Node& n = nodes_[id];
        const bool marked = o->changedIn() > since;
        const bool moved = forced || marked;
        if (moved) {
            if (!n.known || marked) {
                n.local = o->localMatrix();
                n.known = true;
            }
            n.world = parentWorld * n.local;
            n.visited = stamp_;
            n.listed = shown && o->visual().shape != Shape::None;
            visited.push_back(o);
        }
        const Mat4 world = n.world;  // the children may grow nodes_
        for (const GameObject* c : o->children()) self(self, c, world, shown, moved);
    };
    for (const GameObject* root : scene.roots()) walk(walk, root, Mat4::identity(), true, whole_);
    visited_ = visited.size();

    std::vector<Item>& items = items_->all;
    std::vector<Item>& fresh = items_->fresh;
    fresh.clear();
    for (const GameObject* o : visited)
        if (const Node& n = nodes_[std::size_t(o->id())]; n.listed) fresh.push_back({o, n.world, n.world.at(2, 3)});

    DrawList none;
    Walker walker(scene, none, options_);
    // A unit shown last time, and whether it was marked since: drawn again if
    // anything it is drawn from changed, with the areas it left and took.
    auto look = [&](Unit& u, const Item& item, int layer, bool wasShown, bool unmarked, int32_t latest) {
        const GameObject* o = item.object;
        const bool still = u.drawn && !u.out.movesWithClock;
        const auto* anim = still && unmarked ? nullptr : o->getComponent<eng::Animator>();
        const auto* effect = still && unmarked ? nullptr : o->getComponent<eng::ParticleEffect>();
        const auto* rect = still && unmarked ? nullptr : o->getComponent<eng::LayoutRect>();
        const bool kept = still && (unmarked || (std::memcmp(&u.world, &item.world, sizeof(Mat4)) == 0 &&
                                                 sameLook(u.look, o->visual()) &&
                                                 (anim ? anim->state() : std::string()) == u.state &&
                                                 (anim ? anim->history().size() : 0) == u.entries &&
                                                 (effect ? effect->playing() : false) == u.playing &&
                                                 (!rect || same(rect->pivot(), u.pivot))));
        if (!kept) {
            if (wasShown) changes_.push_back(u.area);
            u.world = item.world;
            u.look = o->visual();
            u.state = anim ? anim->state() : std::string();
            u.entries = anim ? anim->history().size() : 0;
            u.playing = effect && effect->playing();
            u.pivot = rect ? rect->pivot() : eng::Vec2{};
            u.out.clear();
            walker.setOut(u.out);
            walker.setWedgeLayer(layer);
            walker.draw(item);
            u.drawn = true;
            u.changed = stamp_;
            ++redrawn_;
            // Where it lands, and the colour runs it starts on the way.
            u.area = {};
            u.whole = false;
            u.runs.clear();
            const Mesh& m = u.out.geometry();
            bool spans = false;
            Rgba run;
            for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const Vertex& a = m.vertices[m.indices[i]];
                const Vertex& b = m.vertices[m.indices[i + 1]];
                const Vertex& c = m.vertices[m.indices[i + 2]];
                for (const Vertex* v : {&a, &b, &c}) u.area.add(v->x, v->y);
                const Rgba ca{a.r, a.g, a.b, a.a};
                if (!(ca == Rgba{b.r, b.g, b.b, b.a} && ca == Rgba{c.r, c.g, c.b, c.a})) {
                    u.whole = true;
                    continue;
                }
                if (ca.a == 0 || (spans && run == ca)) continue;
                spans = true;
                run = ca;
                u.runs.push_back(ca);
            }
            for (const TextRun& t : u.out.texts()) u.area.add(textArea_(t));
            for (const PictureDraw& p : u.out.pictures()) {
                // Turned about its centre, it stays inside the circle through its corners.
                const float r = std::sqrt(p.dest.w * p.dest.w + p.dest.h * p.dest.h) / 2 + 2;
                const float cx = p.dest.x + p.dest.w / 2, cy = p.dest.y + p.dest.h / 2;
                u.area.add(cx - r, cy - r);
                u.area.add(cx + r, cy + r);
            }
            if (wasShown || !u.area.empty()) changes_.push_back(u.area);
        } else if (!wasShown || u.at < latest) {
            // Shown again, or now in front of what it was behind: drawn again where it lies.
            changes_.push_back(u.area);
            u.changed = stamp_;
        }
    };

    // When every walked object lands where it was among the items, and nothing
    // came or went, the drawing order stays as it is: only the walked objects'
    // units, and those that move with the clock, are looked at again.
    if (!whole_ && keepPlaces_ && !unorderable_ && scene.lastRemoval() <= since && placesKept()) {
        keptPlaces_ = true;
        std::vector<Unit*>& work = items_->work;
        std::sort(work.begin(), work.end(), [](const Unit* a, const Unit* b) { return a->at < b->at; });
        work.erase(std::unique(work.begin(), work.end()), work.end());
        std::vector<Unit*>& clock = items_->clock;
        clock.clear();
        steady_ = order_.size();
        for (Unit* u : work) {
            const Item& item = items[std::size_t(u->item)];
            look(*u, item, u->layer, true, nodes_[std::size_t(item.object->id())].visited != stamp_, -1);
            spots_[std::size_t(u->at)] = Spot(*u);
            if (u->changed == stamp_) steady_ = std::min(steady_, std::size_t(u->at));
            if (u->out.movesWithClock) clock.push_back(u);
        }
        std::swap(clock_, clock);
        movesWithClock_ = !clock_.empty();
        return !changes_.empty();
    }

    // The items of what was not walked keep their order; the walked ones are
    // sorted among themselves and merged in: the order of a full sort.
    for (const GameObject* o : visited) nodes_[std::size_t(o->id())].place = -1;
    sortItems(fresh);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [this](const Item& it) {
                                   return it.object->destroyed() || nodes_[std::size_t(it.object->id())].visited == stamp_;
                               }),
                items.end());
    std::vector<Item>& merged = items_->merged;
    merged.clear();
    std::merge(items.begin(), items.end(), fresh.begin(), fresh.end(), std::back_inserter(merged), drawnBefore);
    std::swap(items, merged);

    ++pass_;
    unorderable_ = false;
    std::swap(previous_, order_);
    order_.clear();
    clock_.clear();
    int32_t latest = -1;  // the furthest place in the last order met so far
    forEachPiece(items, [&](const Item& item, int layer) {
        const GameObject* o = item.object;
        Node& n = nodes_[std::size_t(o->id())];
        if (layer <= 0) {
            n.place = static_cast<int32_t>(&item - items.data());
            n.joinsNext = std::size_t(n.place) + 1 < items.size() && joined(item, (&item)[1]);
            n.grouped = layer == 0;
            unorderable_ = unorderable_ || std::isnan(item.depth);
        }
        Unit& u = unitFor(o->id(), layer);
        const bool wasShown = u.seen + 1 == pass_;
        // Shown last time and not marked since: drawn from the very same inputs.
        look(u, item, layer, wasShown, wasShown && n.visited != stamp_, latest);
        if (wasShown) latest = std::max(latest, u.at);
        u.seen = pass_;
        u.at = static_cast<int32_t>(order_.size());
        u.item = n.place;
        u.layer = layer;
        movesWithClock_ = movesWithClock_ || u.out.movesWithClock;
        if (u.out.movesWithClock) clock_.push_back(&u);
        order_.push_back(&u);
    });
    spots_.clear();
    for (const Unit* u : order_) spots_.emplace_back(*u);
    // What is no longer drawn leaves its place.
    for (Unit* u : previous_)
        if (u->seen != pass_) changes_.push_back(u->area);
    if (!whole_)
        while (steady_ < order_.size() && steady_ < previous_.size() && order_[steady_] == previous_[steady_] &&
               order_[steady_]->changed != stamp_)
            ++steady_;
    return whole_ || !changes_.empty();
}

bool KeptScene::placesKept() {
    // Every walked object was among the items before if and only if it is now.
    std::vector<Item>& items = items_->all;
    for (const GameObject* o : items_->visited)
        if (const Node& n = nodes_[std::size_t(o->id())]; n.listed != (n.place >= 0)) return false;
    // Each fresh item takes its old place (the walked objects are left out of
    // the order anyway when the whole pass runs).
    for (const Item& f : items_->fresh) {
        Item& old = items[std::size_t(nodes_[std::size_t(f.object->id())].place)];
        if (old.object != f.object || std::isnan(f.depth)) return false;
        old = f;
    }
    // The order is total and was sorted, so it still is when each new item
    // lies between its neighbours: a merge would put everything where it is.
    // And it is drawn in the same pieces when it joins its neighbours in
    // layers just as before.
    for (const Item& f : items_->fresh) {
        const Node& n = nodes_[std::size_t(f.object->id())];
        const std::size_t p = std::size_t(n.place);
        if (p > 0 && (!drawnBefore(items[p - 1], items[p]) ||
                      joined(items[p - 1], items[p]) != nodes_[std::size_t(items[p - 1].object->id())].joinsNext))
            return false;
        if (p + 1 < items.size() && (!drawnBefore(items[p], items[p + 1]) || joined(items[p], items[p + 1]) != n.joinsNext))
            return false;
    }
    // The units to look at again: the walked objects' and those that move with the clock.
    std::vector<Unit*>& work = items_->work;
    work.assign(clock_.begin(), clock_.end());
    for (const Item& f : items_->fresh) {
        const Node& n = nodes_[std::size_t(f.object->id())];
        for (int layer = n.grouped ? 0 : -1; layer < (n.grouped ? art::WedgeLook::kLayers : 0); ++layer) {
            Unit* u = findUnit(f.object->id(), layer);
            if (!u || u->seen != pass_ || u->item != n.place) return false;
            work.push_back(u);
        }
    }
    return true;
}

void KeptScene::fullList(DrawList& out) const {
    out.clear();
    for (const Unit* u : order_) out.append(u->out);
}

bool KeptScene::runsPartAt(std::size_t at) const {
    // The triangle that shows last before `at` and the one that shows first
    // from it on (wholly clear ones the canvas passes over), unless a text or
    // picture comes between: that ends a run anyway. A unit left out of a box
    // leaves the colours of its runs, so what is found here holds in any box.
    struct End {
        bool found = false, uniform = false;
        Rgba colour;
    };
    auto look = [](const Mesh& m, uint32_t i, End& e) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        const Rgba ca{a.r, a.g, a.b, a.a};
        const bool uniform = ca == Rgba{b.r, b.g, b.b, b.a} && ca == Rgba{c.r, c.g, c.b, c.a};
        if (uniform && ca.a == 0) return false;
        e = {true, uniform, ca};
        return true;
    };
    // Each side stops at the first triangle that shows, or where its run ends unfound (a text, a
    // picture, the end of the list).
    auto before = [&](End& e) {
        for (std::size_t u = std::min(at, order_.size()); u-- > 0;) {
            const DrawList& out = order_[u]->out;
            const Mesh& m = out.geometry();
            for (std::size_t c = out.commands().size(); c-- > 0;) {
                if (out.commands()[c].kind != DrawList::Kind::Mesh) return;
                for (uint32_t i = out.indexEnd(c) / 3 * 3, begin = out.commands()[c].indexBegin; i >= begin + 3;)
                    if (look(m, i -= 3, e)) return;
            }
        }
    };
    auto after = [&](End& e) {
        for (std::size_t u = at; u < order_.size(); ++u) {
            const DrawList& out = order_[u]->out;
            const Mesh& m = out.geometry();
            for (std::size_t c = 0; c < out.commands().size(); ++c) {
                if (out.commands()[c].kind != DrawList::Kind::Mesh) return;
                for (uint32_t i = out.commands()[c].indexBegin, end = out.indexEnd(c) / 3 * 3; i < end; i += 3)
                    if (look(m, i, e)) return;
            }
        }
    };
    End last, next;
    before(last);
    after(next);
    if (!last.found || !next.found || last.uniform != next.uniform) return true;
    return last.uniform && !(last.colour == next.colour);
}

void KeptScene::listWithin(const Area& box, float reach, DrawList& out) const {
    listWithin(box, reach, out, 0, order_.size());
}

void KeptScene::listWithin(const Area& box, float reach, DrawList& out, std::size_t from, std::size_t to) const {
    out.clear();
    to = std::min(to, order_.size());
    for (std::size_t i = from; i < to; ++i) {
        const Spot& s = spots_[i];
        // The canvas draws what lies on the box's rows and not wholly right of it
        // (coverage is carried along a row from the left).
        const Area& a = s.area;
        const bool reaches = !a.empty() && a.x0 - reach <= box.x1 && a.y1 + reach >= box.y0 && a.y0 - reach <= box.y1;
        if (reaches || (s.flags & Spot::kAlways)) {
            out.append(order_[i]->out);
        } else if (s.count > 0) {
            // Far off, it passes on the colours it starts runs in, so runs part where they did.
            Mesh& m = out.mesh();
            const Rgba* runs = s.count <= 2 ? s.runs : order_[i]->runs.data();
            for (std::size_t r = 0; r < s.count; ++r)
                for (int k = 0; k < 3; ++k) {
                    m.vertices.push_back({kNowhere, kNowhere, runs[r].r, runs[r].g, runs[r].b, runs[r].a});
                    m.indices.push_back(static_cast<uint32_t>(m.vertices.size() - 1));
                }
        } else if (s.flags & Spot::kCommands) {
            out.mesh();  // an empty mesh still ends a text's or picture's run
        }
        if (s.flags & Spot::kClock) out.movesWithClock = true;
    }
}

bool GamePictures::has(const std::string& name) const { return art::pictureInfo(name) != nullptr; }

eng::Vec2 GamePictures::size(const std::string& name) const {
    const art::PictureInfo* p = art::pictureInfo(name);
    return p ? eng::Vec2{p->width, p->height} : eng::Vec2{0, 0};
}

eng::Vec2 GamePictures::pivot(const std::string& name) const {
    const art::PictureInfo* p = art::pictureInfo(name);
    return p ? eng::Vec2{p->pivotX, p->pivotY} : eng::Vec2{0, 0};
}

}  // namespace render
