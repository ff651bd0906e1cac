#include "render/SceneDraw.h"

#include <algorithm>
#include <cmath>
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
    if (o->visual.shape != Shape::None) out.push_back({o, world, world.at(2, 3)});
    for (const GameObject* c : o->children()) collect(c, world, out);
}

float columnLength(const Mat4& m, int col) {
    return std::sqrt(m.at(0, col) * m.at(0, col) + m.at(1, col) * m.at(1, col) + m.at(2, col) * m.at(2, col));
}

class Walker {
public:
    Walker(const eng::Scene& scene, DrawList& out, const SceneDrawOptions& options)
        : out_(out), options_(options), camera_(scene.mainCamera()) {
        if (camera_) ppu_ = camera_->pixelsPerUnit();
        screenW_ = static_cast<float>(scene.game().screenWidth());
        screenH_ = static_cast<float>(scene.game().screenHeight());
    }

    // Which layer of pie wedges to draw, or all (-1).
    void setWedgeLayer(int layer) { wedgeLayer_ = layer; }

    void draw(const Item& item) {
        const Visual& v = item.object->visual;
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
        Pen pen(out_.mesh(), map, options_.maxError);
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
        points_.clear();
        for (const eng::LinePoint& p : v.points) points_.push_back({project(p.position), toRgba(p.color)});
        Tessellation q;
        q.maxError = options_.maxError;
        render::polyline(out_.mesh(), points_, v.thickness, q);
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
            out_.addText(shadow);
        }
        run.colour = toRgba(v.color);
        out_.addText(std::move(run));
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
                px = rect->pivot.x;
                py = rect->pivot.y;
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
            out_.addPicture(std::move(d));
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
            if (art::pictureMoves(v.picture, pose)) out_.movesWithClock = true;
        }
        pose.facing = v.billboard ? facingOf(item) : 0;
        // Drawn looking right; turned to the left, the figure is mirrored.
        if (pose.facing < 0) frame = compose(frame, Affine2{-1, 0, 0, 1, w, 0});
        Mesh& mesh = out_.mesh();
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
        out_.movesWithClock = true;
        Visual upright = v;
        upright.billboard = true;
        const Affine2 map = localToScreen(item, upright);
        // y down inside the burst's box.
        Pen pen(out_.mesh(), compose(map, Affine2{1, 0, 0, -1, 0, 0}), options_.maxError);
        art::burst(pen, v.look.variantNumber(), effect->age(), effect->duration, v.size.x, v.size.y, toRgba(v.color));
    }

    DrawList& out_;
    const SceneDrawOptions& options_;
    const eng::Camera* camera_;
    float ppu_ = 0;
    float screenW_ = 0, screenH_ = 0;
    int wedgeLayer_ = -1;
    std::vector<render::LinePoint> points_;
};

}  // namespace

void drawScene(const eng::Scene& scene, DrawList& out, const SceneDrawOptions& options) {
    out.clear();
    std::vector<Item> items;
    items.reserve(512);
    for (const GameObject* root : scene.roots()) collect(root, Mat4::identity(), items);
    // Screen-layer objects go on top; the world farthest first, then by sort order, then as made.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        const bool sa = a.object->visual.screenSpace, sb = b.object->visual.screenSpace;
        if (sa != sb) return !sa;
        if (!sa && a.depth != b.depth) return a.depth > b.depth;
        if (a.object->visual.sortOrder != b.object->visual.sortOrder)
            return a.object->visual.sortOrder < b.object->visual.sortOrder;
        return a.object->id() < b.object->id();
    });
    Walker walker(scene, out, options);
    // Pie wedges side by side at one depth (the slices on the plates) are
    // drawn layer by layer, crusts, then fillings, then toppings: each colour
    // comes in one run, whose smooth edges meet without a seam.
    auto layered = [](const Item& it) {
        const Visual& v = it.object->visual;
        const eng::Look::Kind kind = v.look.kind();
        const bool ornament = kind == eng::Look::Kind::ArrowHead || kind == eng::Look::Kind::CreamLayer;
        return (v.shape == Shape::Wedge || v.shape == Shape::RingWedge) && !ornament && v.outline.a <= 0 &&
               !v.screenSpace;
    };
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        while (j < items.size() && layered(items[j]) && items[j].depth == items[i].depth) ++j;
        if (j - i < 2) {
            walker.draw(items[i]);
            ++i;
            continue;
        }
        for (int layer = 0; layer < art::WedgeLook::kLayers; ++layer) {
            walker.setWedgeLayer(layer);
            for (std::size_t k = i; k < j; ++k) walker.draw(items[k]);
        }
        walker.setWedgeLayer(-1);
        i = j;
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
