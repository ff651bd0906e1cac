#pragma once
// Triangles of one colour turned into horizontal runs of whole pixels, for
// back ends whose fastest primitive is filling rectangles (SDL's software
// renderer). A pixel is covered when its centre is inside a triangle; a
// centre exactly on an edge belongs to the triangle on its right (or below),
// so triangles that share an edge cover every pixel along it exactly once.
#include <cstdint>
#include <vector>

#include "render/DrawList.h"

namespace render {

struct Span {
    int y, x0, x1;  // pixels x0 .. x1-1 of row y
};

class SpanBuilder {
public:
    // Starts a new batch clipped to [0, width) x [0, height).
    void begin(int width, int height);
    void addTriangle(Point a, Point b, Point c);
    // Runs of the batch; touching or overlapping runs of a row added one
    // after the other are joined.
    const std::vector<Span>& spans() const { return spans_; }
    std::size_t pixelCount() const;

private:
    void emit(int y, int x0, int x1);

    int width_ = 0, height_ = 0;
    std::vector<Span> spans_;
    std::vector<uint32_t> lastInRow_;
    std::vector<uint32_t> stamp_;
    uint32_t generation_ = 0;
};

}  // namespace render
