#pragma once
// Tessellation of the game's shapes into triangles, appended to a Mesh.
//
// Angles are in degrees, 0 pointing right and growing counter-clockwise as
// seen on screen (towards -y, since y grows downwards). A sweep may be
// negative; it then runs clockwise from the start angle.
//
// Every function only appends: vertices and indices already in the mesh are
// left alone, so many shapes can share one mesh (and one draw call). Results
// are deterministic. Triangles are chosen to suit a scanline or bounding-box
// rasteriser: convex fills are cut into horizontal zig-zag strips rather
// than long fans.
#include <cstddef>
#include <span>
#include <vector>

#include "render/DrawList.h"

namespace render {

// How finely curves are cut: the largest distance, in pixels, between a true
// arc and the chord that stands in for it.
struct Tessellation {
    float maxError = 0.25f;
    int maxSegmentsPerTurn = 256;
};

// A solid slice of a disc. `fillet` rounds the two cut edges where they meet
// the outer arc and where they meet each other at the centre; 0 leaves sharp
// corners that meet a neighbouring wedge flush. A fillet too large for the
// wedge shrinks to the largest that fits. For sweeps of 180 degrees or more
// the centre corner is not a corner any more and stays as it is.
struct PieWedge {
    Point centre;
    float radius = 0;
    float startAngle = 0;
    float sweep = 60;
    float fillet = 0;
};

// A slice of a ring (an annulus); `fillet` rounds all four corners, the inner
// two against the inner arc. An inner radius of 0 or less draws a PieWedge.
struct RingWedge {
    Point centre;
    float innerRadius = 0;
    float outerRadius = 0;
    float startAngle = 0;
    float sweep = 60;
    float fillet = 0;
};

// One point of a thick polyline, with its own colour; the colour blends
// linearly towards the next point's along each segment.
struct LinePoint {
    Point p;
    Rgba colour;
};

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

void pieWedge(Mesh& out, const PieWedge& w, Rgba colour, const Tessellation& q = {});
void ringWedge(Mesh& out, const RingWedge& w, Rgba colour, const Tessellation& q = {});

void ellipse(Mesh& out, Point centre, float rx, float ry, Rgba colour, const Tessellation& q = {});
inline void circle(Mesh& out, Point centre, float r, Rgba colour, const Tessellation& q = {}) {
    ellipse(out, centre, r, r, colour, q);
}
// Corner radius is clamped to half the shorter side; 0 gives a plain rectangle.
void roundedRect(Mesh& out, Rect r, float cornerRadius, Rgba colour, const Tessellation& q = {});

// Any convex polygon, its points in order around it (either direction).
void convexPolygon(Mesh& out, std::span<const Point> points, Rgba colour);

// A thick line through `points` with rounded joins and rounded caps. A line
// with fewer than two distinct points draws nothing. `closed` joins the last
// point back to the first, with no caps.
void polyline(Mesh& out, std::span<const LinePoint> points, float thickness,
              const Tessellation& q = {}, bool closed = false);

// Outlines: the stroke is centred on the shape's edge.
void ellipseOutline(Mesh& out, Point centre, float rx, float ry, float thickness, Rgba colour,
                    const Tessellation& q = {});
void roundedRectOutline(Mesh& out, Rect r, float cornerRadius, float thickness, Rgba colour,
                        const Tessellation& q = {});
void pieWedgeOutline(Mesh& out, const PieWedge& w, float thickness, Rgba colour,
                     const Tessellation& q = {});
void ringWedgeOutline(Mesh& out, const RingWedge& w, float thickness, Rgba colour,
                      const Tessellation& q = {});

// The edge of a wedge as a closed loop of points (the last point is not
// repeated), as the fills above use it. Empty when the wedge draws nothing.
void pieWedgeBoundary(std::vector<Point>& out, const PieWedge& w, const Tessellation& q = {});
void ringWedgeBoundary(std::vector<Point>& out, const RingWedge& w, const Tessellation& q = {});

// The fillet radius a wedge really gets after shrinking to fit.
float effectiveFillet(const PieWedge& w);
float effectiveFillet(const RingWedge& w);

// Moves the vertices from `firstVertex` on, e.g. to place a shape tessellated
// about the origin under a scaled or rotated parent.
void transformVertices(Mesh& mesh, std::size_t firstVertex, const Affine2& m);

}  // namespace render
