#pragma once
// Drawing in a frame of one's own: shapes are tessellated in local units and
// then mapped to screen pixels by one affine map, with the curve tolerance
// scaled to match. The scene walker and all of the game's art draw through it.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "render/DrawList.h"
#include "render/Shapes.h"

namespace render {

// Colour helpers for art written in code.
inline Rgba rgb(int r, int g, int b, int a = 255) {
    auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return {c(r), c(g), c(b), c(a)};
}
inline Rgba withAlpha(Rgba c, float alpha) {
    return {c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(std::lround(c.a * alpha), 0L, 255L))};
}
// Towards black (t < 0) or white (t > 0) by |t|.
inline Rgba shade(Rgba c, float t) {
    auto m = [t](uint8_t v) {
        const float f = t < 0 ? v * (1 + t) : v + (255 - v) * t;
        return static_cast<uint8_t>(std::clamp(std::lround(f), 0L, 255L));
    };
    return {m(c.r), m(c.g), m(c.b), c.a};
}
inline Rgba mix(Rgba a, Rgba b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Composes: first `inner`, then `outer`.
inline Affine2 compose(const Affine2& outer, const Affine2& inner) {
    return {outer.a * inner.a + outer.c * inner.b,   outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,   outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.tx + outer.c * inner.ty + outer.tx, outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}
inline Affine2 translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
inline Affine2 scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
// Turns by `deg` degrees counter-clockwise as seen in a y-down frame.
inline Affine2 rotation(float deg) {
    const float r = deg * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
    return {c, -s, s, c, 0, 0};
}
// About the point (x, y) of the local frame.
inline Affine2 rotationAbout(float deg, float x, float y) {
    return compose(translation(x, y), compose(rotation(deg), translation(-x, -y)));
}
// How many pixels one local unit can stretch to at most.
inline float stretchOf(const Affine2& m) {
    return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
}

class Pen {
public:
    Pen(Mesh& mesh, const Affine2& map, float maxError = 0.35f, float alpha = 1)
        : mesh_(mesh), alpha_(alpha), maxError_(maxError) {
        setMap(map);
    }

    const Affine2& map() const { return map_; }
    void setMap(const Affine2& m) {
        map_ = m;
        const float s = stretchOf(m);
        q_.maxError = s > 1e-6f ? maxError_ / s : maxError_;
        q_.maxSegmentsPerTurn = 128;
    }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }
    // Fades every colour towards `towards` by `amount` (0 to 1), keeping it opaque.
    void setWash(Rgba towards, float amount) {
        washColour_ = towards;
        wash_ = std::clamp(amount, 0.0f, 1.0f);
    }
    Mesh& mesh() { return mesh_; }
    const Tessellation& tessellation() const { return q_; }
    // Pixels per local unit: for sizes that should stay fixed on screen.
    float stretch() const { return stretchOf(map_); }

    // What of this frame is on the screen, as a box in local units; patterns
    // skip what lies outside it. Everything, unless the caller says otherwise.
    const Rect& view() const { return view_; }
    void setView(const Rect& r) { view_ = r; }
    bool inView(float x, float y, float margin = 0) const {
        return x >= view_.x - margin && y >= view_.y - margin && x <= view_.x + view_.w + margin &&
               y <= view_.y + view_.h + margin;
    }

    // A copy drawing in a sub-frame: `inner` maps the sub-frame into this one.
    Pen within(const Affine2& inner) const {
        Pen p(mesh_, compose(map_, inner), maxError_, alpha_);
        p.setWash(washColour_, wash_);
        return p;
    }

    void circle(Point c, float r, Rgba col) { ellipse(c, r, r, col); }
    void ellipse(Point c, float rx, float ry, Rgba col) {
        const std::size_t v = begin();
        render::ellipse(mesh_, c, rx, ry, tint(col), q_);
        end(v);
    }
    void rect(float x, float y, float w, float h, Rgba col, float corner = 0) {
        const std::size_t v = begin();
        roundedRect(mesh_, {x, y, w, h}, corner, tint(col), q_);
        end(v);
    }
    void polygon(std::initializer_list<Point> pts, Rgba col) { polygon(std::span<const Point>(pts.begin(), pts.size()), col); }
    void polygon(std::span<const Point> pts, Rgba col) {
        const std::size_t v = begin();
        convexPolygon(mesh_, pts, tint(col));
        end(v);
    }
    void line(std::initializer_list<Point> pts, float width, Rgba col, bool closed = false) {
        line(std::span<const Point>(pts.begin(), pts.size()), width, col, closed);
    }
    void line(std::span<const Point> pts, float width, Rgba col, bool closed = false) {
        // One list for every pen: a pen is made for each shape drawn.
        thread_local std::vector<render::LinePoint> scratch;
        scratch.clear();
        const Rgba c = tint(col);
        for (Point p : pts) scratch.push_back({p, c});
        const std::size_t v = begin();
        polyline(mesh_, scratch, width, q_, closed);
        end(v);
    }
    // A wedge in this frame's own angle convention (0 right, counter-clockwise as seen).
    void wedge(Point c, float r, float start, float sweep, float fillet, Rgba col) {
        const std::size_t v = begin();
        pieWedge(mesh_, {c, r, start, sweep, fillet}, tint(col), q_);
        end(v);
    }
    void ring(Point c, float inner, float outer, float start, float sweep, float fillet, Rgba col) {
        const std::size_t v = begin();
        ringWedge(mesh_, {c, inner, outer, start, sweep, fillet}, tint(col), q_);
        end(v);
    }
    void ellipseOutline(Point c, float rx, float ry, float width, Rgba col) {
        const std::size_t v = begin();
        render::ellipseOutline(mesh_, c, rx, ry, width, tint(col), q_);
        end(v);
    }
    void rectOutline(float x, float y, float w, float h, float corner, float width, Rgba col) {
        const std::size_t v = begin();
        roundedRectOutline(mesh_, {x, y, w, h}, corner, width, tint(col), q_);
        end(v);
    }
    void wedgeOutline(Point c, float r, float start, float sweep, float fillet, float width, Rgba col) {
        const std::size_t v = begin();
        pieWedgeOutline(mesh_, {c, r, start, sweep, fillet}, width, tint(col), q_);
        end(v);
    }
    void ringOutline(Point c, float inner, float outer, float start, float sweep, float fillet, float width, Rgba col) {
        const std::size_t v = begin();
        ringWedgeOutline(mesh_, {c, inner, outer, start, sweep, fillet}, width, tint(col), q_);
        end(v);
    }
    // An arc as a thick line, angles as in wedge().
    void arc(Point c, float r, float start, float sweep, float width, Rgba col) {
        const int n = std::clamp(static_cast<int>(std::fabs(sweep) / 10.0f) + 2, 3, 40);
        std::vector<Point> pts;
        pts.reserve(static_cast<std::size_t>(n) + 1);
        for (int i = 0; i <= n; ++i) {
            const float a = (start + sweep * static_cast<float>(i) / static_cast<float>(n)) * 3.14159265f / 180.0f;
            pts.push_back({c.x + r * std::cos(a), c.y - r * std::sin(a)});
        }
        line(pts, width, col);
    }

private:
    std::size_t begin() const { return mesh_.vertices.size(); }
    void end(std::size_t first) { transformVertices(mesh_, first, map_); }
    Rgba tint(Rgba c) const {
        if (wash_ > 0) {
            const Rgba w = mix(c, washColour_, wash_);
            c = {w.r, w.g, w.b, c.a};
        }
        return alpha_ >= 1 ? c : withAlpha(c, alpha_);
    }

    Mesh& mesh_;
    Affine2 map_;
    float alpha_;
    float maxError_;
    Rect view_{-1e9f, -1e9f, 2e9f, 2e9f};
    Rgba washColour_{255, 255, 255, 255};
    float wash_ = 0;
    Tessellation q_;
};

}  // namespace render
