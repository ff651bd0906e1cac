#pragma once
// Triangles of one colour turned into horizontal runs of pixels, for back
// ends whose fastest primitive is filling rectangles (SDL's software
// renderer), each run with the share of its pixels the shapes cover.
//
// Smooth edges (the default): the triangles of one batch are filled as one
// shape, each pixel covered by the share of its area that the shape covers.
// An edge that two triangles of the batch share, one each way round, lies
// inside the shape and is left out (walked, the two would cancel exactly, so
// one that is missed costs only time); the outline is walked, pixel by
// pixel, and the runs between outline pixels are covered whole. Shapes of one
// batch that meet or overlap add up (to a whole pixel at most), so two that
// meet along their outlines show no seam. The outline is walked in fixed
// point (1/1024 of a pixel) and its shares summed in whole numbers, so a
// pixel's coverage is within one level of 255 of its exact area, and does not
// depend on how much of the picture is drawn with it.
// Sharp edges: a pixel is covered when its centre is inside a triangle; a
// centre exactly on an edge belongs to the triangle on its right (or below),
// so triangles that share an edge cover every pixel along it exactly once.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Only pixels inside [x0, x1) x [y0, y1) are wanted from this batch (the
    // rest is clipped away later): the runs there come out exactly as in a
    // whole drawing, while rows outside are not walked and nothing right of
    // the box is made. Smooth edges only: sharp ones make every run.
    void keepOnly(int x0, int y0, int x1, int y1);
    void addTriangle(Point a, Point b, Point c);
    // No triangle since begin(): the batch lays no pixel.
    bool empty() const { return triangles_.empty(); }
    // Runs of the batch; touching or overlapping runs of a row added one
    // after the other, with the same coverage, are joined. Worked out when
    // first asked for after the batch's last triangle.
    const std::vector<Span>& spans() const;
    // Pixels of the runs, each counted once per run it is in.
    std::size_t pixelCount() const;
    // Shares covered, added up: the batch's area in pixels (255 a pixel).
    std::uint64_t coverageSum() const;
    // Lays the batch in `colour` over rows of 32-bit pixels packed 0xAARRGGBB,
    // `pitch` bytes apart, exactly as laying each of spans() would, only
    // inside the box of keepOnly(). Smooth batches not kept go straight into
    // the pixels without making runs.
    void paint(uint32_t* pixels, std::ptrdiff_t pitch, Rgba colour) const;

    // Batches that come again and again inside kept boxes (the still shapes
    // under a moving one, drawn again with it) are worked out once, whole,
    // and their runs kept, up to about `bytes` in all (0, the default,
    // keeps none). A batch is the same when its triangles are, bit for bit;
    // its runs within any box are then what working it out again gives.
    void keepRepeats(std::size_t bytes);
    std::size_t keptBytes() const { return keptBytes_; }
    // While off, batches kept already are still used but no others are kept
    // (for thin pieces of the picture, whose batches seldom come again).
    void keepNew(bool on) { keepNew_ = on; }

    // Smooth outlines (the default) or sharp pixel-centre edges everywhere.
    void setAntialias(bool on) { antialias_ = on; }
    bool antialias() const { return antialias_; }
    // Off, every edge is walked, those two triangles share too: the very same
    // pixels, only slower (for tests that check they are the same).
    void pairSharedEdges(bool on) { pairEdges_ = on; }

private:
    struct Triangle {
        Point p[3];
    };
    void resolve() const;
    void work() const;
    static constexpr int kNotKept = -1, kInRuns = -2;
    int lookUpKept() const;
    template <class Put>
    void forKeptInBox(int k, Put&& put) const;
    void sharp(const Triangle& t) const;
    void findOutlines() const;
    void rasterise() const;
    void releaseCells() const;
    void walkEdge(Point a, Point b) const;
    template <class Put>
    void sweep(int row, Put&& put) const;
    void emit(int y, int x0, int x1, uint8_t coverage) const;

    int width_ = 0, height_ = 0;
    // The box wanted (the whole target while a kept batch is worked out).
    mutable int keepX0_ = 0, keepY0_ = 0, keepX1_ = 0, keepY1_ = 0;
    bool antialias_ = true;
    std::vector<Triangle> triangles_;
    // Worked out lazily from triangles_.
    mutable bool resolved_ = true;
    mutable std::vector<Span> spans_;
    mutable std::vector<uint32_t> lastInRow_;
    mutable std::vector<uint32_t> stamp_;
    mutable uint32_t generation_ = 0;
    // A byte a triangle: which of its edges are walked (bits 0-2; edges it
    // shares with another triangle of the batch, each way round, are not),
    // and whether it is wound the other way round or adds nothing at all.
    static constexpr uint8_t kFlip = 8, kSkip = 16;
    mutable std::vector<uint8_t> outlines_;
    bool pairEdges_ = true;
    // Edges not paired yet, by a hash of their end points: 3 x triangle +
    // edge + 1, or 0.
    static constexpr int kOpenBits = 10;
    mutable std::array<uint32_t, std::size_t(1) << kOpenBits> open_{};
    // The outline's pixels, in fixed point: how much of the row's height the
    // outline crosses in each (cover) and that times twice how far into the
    // pixel it crosses (area). One store for the batch, each row's cells a
    // list in order of x (-1 ends it).
    struct Cell {
        int32_t x;
        uint32_t cover, area;  // whole numbers that may wrap round (see sweep)
        int32_t next;
    };
    static constexpr std::size_t kKeptCells = 8192;  // room kept between batches
    mutable std::vector<Cell> cells_;        // the first cellCount_ in use
    mutable std::size_t cellCount_ = 0;
    mutable std::vector<int32_t> rowHead_;  // each row's first cell, or -1
    mutable std::vector<uint32_t> rowCarry_;  // cover of what lies wholly left of the box, by row
    mutable int firstRow_ = 0, lastRow_ = -1;  // the rows holding cells lie between

    // Kept batches: their triangles (to tell them apart for certain) and
    // their whole runs, by row.
    struct KeptSpan {  // a Span in half the room
        uint16_t y, x0, x1;
        uint8_t coverage;
    };
    struct Kept {
        std::vector<Triangle> triangles;
        std::vector<KeptSpan> spans;
        uint64_t lastUse;
    };
    std::size_t keepBudget_ = 0;
    bool keepNew_ = true;
    mutable std::size_t keptBytes_ = 0;
    mutable uint64_t uses_ = 0;
    mutable std::vector<Kept> kept_;
    mutable std::vector<uint64_t> keptKeys_;  // kept_[i].key, for a quick look
    // Batches seen once lately: the second sight keeps one.
    mutable std::vector<uint64_t> seen_;
    mutable std::size_t seenNext_ = 0;
};

// Lays `colour` with opacity `alpha` (0 to 255) over pixels x0 .. x1-1 of a
// row of 32-bit pixels packed 0xAARRGGBB: the usual "over" blend, for runs
// that cover their pixels only in part. Inline: most such runs are one pixel
// long, and a call each would cost more than the blend.
inline void blendRun(uint32_t* row, int x0, int x1, Rgba c, uint32_t alpha) {
    if (alpha == 0) return;
    alpha = std::min<uint32_t>(alpha, 255);
    const uint32_t ia = 255 - alpha;
    // Each product stays within its 16-bit field, so one multiply gives two.
    const uint32_t srcRB = ((uint32_t(c.r) << 16) | c.b) * alpha;
    const uint32_t srcAG = ((255u << 16) | c.g) * alpha;
    for (int x = x0; x < x1; ++x) {
        const uint32_t d = row[x];
        uint32_t rb = (d & 0x00ff00ffu) * ia + srcRB + 0x00800080u;
        uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + srcAG + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        row[x] = rb | (ag << 8);
    }
}

// One colour into n pixels, four at a time: the compiler leaves the plain
// loop scalar at our optimisation level, and opaque runs are most of a frame.
inline void fillPixels(uint32_t* p, int n, uint32_t value) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), v);
    }
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
    for (; i < n; ++i) p[i] = value;
}

}  // namespace render
