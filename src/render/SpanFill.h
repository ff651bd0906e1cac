#pragma once
// Triangles of one colour turned into horizontal runs of pixels, for back
// ends whose fastest primitive is filling rectangles (SDL's software
// renderer), each run with the share of its pixels the shapes cover.
//
// Smooth edges: the triangles of one batch are taken together. An edge that
// two triangles of the batch share lies inside the shape, so it is cut
// sharply by pixel centres: a centre exactly on it belongs to the triangle
// on its right (or below), and the two cover every pixel along it exactly
// once. An edge that no other triangle shares is the shape's outline; a pixel
// near it is covered by how far its centre lies inside, so the outline fades
// over about one pixel instead of stepping; the shares a pixel gets from the
// batch's triangles add up, so same-coloured shapes that meet along their
// outlines show no seam. With smoothing off, every edge is cut sharply as
// inner edges are.
#include <cstdint>
#include <vector>

#include "render/DrawList.h"

namespace render {

struct Span {
    int y, x0, x1;            // pixels x0 .. x1-1 of row y
    uint8_t coverage = 255;   // how much of each pixel the batch covers, 255 all of it
};

class SpanBuilder {
public:
    // Starts a new batch clipped to [0, width) x [0, height).
    void begin(int width, int height);
    void addTriangle(Point a, Point b, Point c);
    // Runs of the batch; touching or overlapping runs of a row added one
    // after the other, with the same coverage, are joined. Worked out when
    // first asked for after the batch's last triangle.
    const std::vector<Span>& spans() const;
    // Pixels of the runs, each counted once per run it is in.
    std::size_t pixelCount() const;
    // Shares covered, added up: the batch's area in pixels (255 a pixel).
    std::uint64_t coverageSum() const;

    // Smooth outlines (the default) or sharp pixel-centre edges everywhere.
    void setAntialias(bool on) { antialias_ = on; }
    bool antialias() const { return antialias_; }

private:
    struct Triangle {
        Point p[3];
    };
    void resolve() const;
    void sharp(const Triangle& t) const;
    void smooth(const Triangle& t, const bool outline[3]) const;
    void findOutlines() const;
    void emit(int y, int x0, int x1, uint8_t coverage) const;
    void share(int y, int x0, int x1, uint8_t coverage) const;

    int width_ = 0, height_ = 0;
    bool antialias_ = true;
    std::vector<Triangle> triangles_;
    // Worked out lazily from triangles_.
    mutable bool resolved_ = true;
    mutable std::vector<Span> spans_;
    mutable std::vector<uint32_t> lastInRow_;
    mutable std::vector<uint32_t> stamp_;
    mutable uint32_t generation_ = 0;
    // Edges of the batch by their end points: how many triangles have each.
    struct EdgeSlot {
        float ax, ay, bx, by;
        uint32_t count, generation;
    };
    mutable std::vector<EdgeSlot> edges_;
    mutable uint32_t edgeGeneration_ = 0;
    mutable std::vector<uint32_t> slotOf_;   // each edge's slot in edges_
    mutable std::vector<uint8_t> outlines_;  // three flags a triangle
    // What the batch's triangles cover of each partly covered pixel, added
    // up, and which pixels those are (y << 16 | x).
    mutable std::vector<uint8_t> shares_;
    mutable std::vector<uint32_t> shared_;
};

// Lays `colour` with opacity `alpha` (0 to 255) over pixels x0 .. x1-1 of a
// row of 32-bit pixels packed 0xAARRGGBB: the usual "over" blend, for runs
// that cover their pixels only in part.
void blendRun(uint32_t* row, int x0, int x1, Rgba colour, uint32_t alpha);

}  // namespace render
