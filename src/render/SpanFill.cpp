#include "render/SpanFill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {
namespace {

// An edge walked downwards. Its x at height y is always worked out from the
// upper end with the same slope, so two triangles sharing the edge agree on
// it to the last bit.
struct Edge {
    double x0, y0, slope;
    Edge(Point lo, Point hi) : x0(lo.x), y0(lo.y), slope(hi.y > lo.y ? (double(hi.x) - lo.x) / (double(hi.y) - lo.y) : 0) {}
    double at(double y) const { return x0 + (y - y0) * slope; }
};

// Smallest whole number not below v, for v already clamped to a small range.
int ceilSmall(double v) {
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
}

// Largest whole number not above v, likewise.
int floorSmall(double v) {
    const int i = static_cast<int>(v);
    return i > v ? i - 1 : i;
}

uint32_t bitsOf(float f) {
    f += 0.0f;  // -0 and 0 are one point
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint32_t hashEdge(float ax, float ay, float bx, float by) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (uint32_t v : {bitsOf(ax), bitsOf(ay), bitsOf(bx), bitsOf(by)}) {
        h ^= v;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// The upper end first (the left one when level): how both triangles that
// share an edge name it.
void canonical(Point& a, Point& b) {
    if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
}

}  // namespace

void SpanBuilder::begin(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    triangles_.clear();
    spans_.clear();
    resolved_ = true;
    if (stamp_.size() < std::size_t(height_)) {
        stamp_.resize(height_, 0);
        lastInRow_.resize(height_, 0);
    }
}

void SpanBuilder::addTriangle(Point a, Point b, Point c) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(c.x) || !std::isfinite(c.y))
        return;
    triangles_.push_back({{a, b, c}});
    resolved_ = false;
}

const std::vector<Span>& SpanBuilder::spans() const {
    if (!resolved_) resolve();
    return spans_;
}

std::size_t SpanBuilder::pixelCount() const {
    std::size_t n = 0;
    for (const Span& s : spans()) n += std::size_t(s.x1 - s.x0);
    return n;
}

std::uint64_t SpanBuilder::coverageSum() const {
    std::uint64_t n = 0;
    for (const Span& s : spans()) n += std::uint64_t(s.x1 - s.x0) * s.coverage;
    return n;
}

void SpanBuilder::resolve() const {
    spans_.clear();
    if (++generation_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
    // (Partly covered pixels are kept by row and column in 16 bits each.)
    if (!antialias_ || width_ > 0xffff || height_ > 0xffff) {
        for (const Triangle& t : triangles_) sharp(t);
    } else {
        findOutlines();
        if (shares_.size() < std::size_t(width_) * std::size_t(height_)) shares_.assign(std::size_t(width_) * height_, 0);
        shared_.clear();
        for (std::size_t i = 0; i < triangles_.size(); ++i) {
            const bool outline[3] = {outlines_[3 * i] != 0, outlines_[3 * i + 1] != 0, outlines_[3 * i + 2] != 0};
            smooth(triangles_[i], outline);
        }
        // The partly covered pixels, each once with what all its triangles
        // cover of it: two shapes meeting along an outline leave no seam.
        int runY = -1, runX0 = 0, runX1 = 0;
        uint8_t runCover = 0;
        for (const uint32_t at : shared_) {
            const int y = static_cast<int>(at >> 16), x = static_cast<int>(at & 0xffffu);
            uint8_t& c = shares_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
            if (y == runY && x == runX1 && c == runCover) {
                ++runX1;  // the run goes on
            } else {
                if (runY >= 0) emit(runY, runX0, runX1, runCover);
                runY = y;
                runX0 = x;
                runX1 = x + 1;
                runCover = c;
            }
            c = 0;
        }
        if (runY >= 0) emit(runY, runX0, runX1, runCover);
    }
    resolved_ = true;
}

void SpanBuilder::emit(int y, int x0, int x1, uint8_t coverage) const {
    if (stamp_[y] == generation_) {
        Span& s = spans_[lastInRow_[y]];
        // Full runs may overlap; partly covered ones are joined only end to
        // end, so no pixel is counted twice.
        const bool joins = coverage == 255 ? x0 <= s.x1 && x1 >= s.x0 : x0 == s.x1;
        if (s.coverage == coverage && joins) {
            s.x0 = std::min(s.x0, x0);
            s.x1 = std::max(s.x1, x1);
            return;
        }
    }
    stamp_[y] = generation_;
    lastInRow_[y] = static_cast<uint32_t>(spans_.size());
    spans_.push_back({y, x0, x1, coverage});
}

void SpanBuilder::share(int y, int x0, int x1, uint8_t coverage) const {
    uint8_t* row = &shares_[std::size_t(y) * std::size_t(width_)];
    for (int x = x0; x < x1; ++x) {
        if (row[x] == 0) shared_.push_back((uint32_t(y) << 16) | uint32_t(x));
        row[x] = static_cast<uint8_t>(std::min(255, row[x] + coverage));
    }
}

void SpanBuilder::findOutlines() const {
    const std::size_t n = triangles_.size();
    outlines_.assign(3 * n, 1);
    if (n < 2) return;
    std::size_t size = 64;
    while (size < 6 * n) size *= 2;
    if (edges_.size() < size) {
        edges_.assign(size, EdgeSlot{0, 0, 0, 0, 0, 0});
        edgeGeneration_ = 0;
    }
    if (++edgeGeneration_ == 0) {
        for (EdgeSlot& e : edges_) e.generation = 0;
        edgeGeneration_ = 1;
    }
    const std::size_t mask = size - 1;
    // The table may be bigger than this batch needs; only `size` slots are used.
    std::vector<uint32_t>& slotOf = slotOf_;
    slotOf.resize(3 * n);
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            Point a = triangles_[i].p[k], b = triangles_[i].p[(k + 1) % 3];
            canonical(a, b);
            const float ax = a.x + 0.0f, ay = a.y + 0.0f, bx = b.x + 0.0f, by = b.y + 0.0f;
            std::size_t slot = hashEdge(ax, ay, bx, by) & mask;
            for (;;) {
                EdgeSlot& e = edges_[slot];
                if (e.generation != edgeGeneration_) {
                    e = {ax, ay, bx, by, 1, edgeGeneration_};
                    break;
                }
                if (e.ax == ax && e.ay == ay && e.bx == bx && e.by == by) {
                    ++e.count;
                    break;
                }
                slot = (slot + 1) & mask;
            }
            slotOf[3 * i + k] = static_cast<uint32_t>(slot);
        }
    for (std::size_t i = 0; i < 3 * n; ++i) outlines_[i] = edges_[slotOf[i]].count == 1;
}

void SpanBuilder::sharp(const Triangle& t) const {
    Point a = t.p[0], b = t.p[1], c = t.p[2];
    if (b.y < a.y) std::swap(a, b);
    if (c.y < b.y) std::swap(b, c);
    if (b.y < a.y) std::swap(a, b);
    if (!(c.y > a.y)) return;
    // Rows whose centres lie in [a.y, c.y).
    const double limitY = double(height_) + 1;
    const int y0 = std::max(ceilSmall(std::clamp(double(a.y) - 0.5, -1.0, limitY)), 0);
    const int y1 = std::min(ceilSmall(std::clamp(double(c.y) - 0.5, -1.0, limitY)), height_);
    const double limitX = double(width_) + 1;
    const Edge longEdge(a, c), upper(a, b), lower(b, c);
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        const double xl = longEdge.at(yc);
        const double xs = yc < b.y ? upper.at(yc) : lower.at(yc);
        // Pixels whose centres lie in [left, right).
        const double left = std::min(xl, xs) - 0.5, right = std::max(xl, xs) - 0.5;
        const int first = std::max(ceilSmall(std::clamp(left, -1.0, limitX)), 0);
        const int last = std::min(ceilSmall(std::clamp(right, -1.0, limitX)), width_);
        if (first < last) emit(y, first, last, 255);
    }
}

// Each edge is a half-plane. An inner edge keeps the pixels whose centres lie
// on its side (ties as in sharp()); an outline edge covers a pixel by
// clamp(d + 1/2, 0, 1), d being how far inside the pixel's centre lies, in
// pixels. A pixel is covered by the least of its three edges.
void SpanBuilder::smooth(const Triangle& t, const bool outline[3]) const {
    const Point* p = t.p;
    const double cross = (double(p[1].x) - p[0].x) * (double(p[2].y) - p[0].y) -
                         (double(p[2].x) - p[0].x) * (double(p[1].y) - p[0].y);
    if (cross == 0) return;
    // No pixel can be covered by more than the whole triangle (a triangle
    // inside the shape keeps sharp pixel-centre edges whatever its size).
    const bool anyOutline = outline[0] || outline[1] || outline[2];
    const double area = std::fabs(cross) * 0.5;
    const double most = anyOutline ? std::min(area, 1.0) : 1.0;

    struct Half {
        bool soft;
        bool level;   // horizontal
        int inside;   // +1: the inside lies where the edge function is positive
        double ax, ay, slope;  // inner edges: x at a row from the upper end
        double g, h0, hy;      // outline edges: d = g * x + h0 + hy * y
        double t0, t0y, t1, t1y;  // and the pixels where d is -1/2 and 1/2: t + ty * y
    } half[3];
    double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int k = 1; k < 3; ++k) {
        minX = std::min(minX, double(p[k].x));
        maxX = std::max(maxX, double(p[k].x));
        minY = std::min(minY, double(p[k].y));
        maxY = std::max(maxY, double(p[k].y));
    }
    for (int k = 0; k < 3; ++k) {
        Point a = p[k], b = p[(k + 1) % 3];
        const Point o = p[(k + 2) % 3];
        canonical(a, b);
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double side = dy * (double(o.x) - a.x) - dx * (double(o.y) - a.y);
        Half& e = half[k];
        e.soft = outline[k];
        e.level = dy == 0;
        e.inside = side > 0 ? 1 : -1;
        e.ax = a.x;
        e.ay = a.y;
        e.slope = dy > 0 ? dx / dy : 0;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double s = e.inside / len;
        e.g = s * dy;
        e.h0 = s * (-dy * a.x + dx * a.y);
        e.hy = -s * dx;
        if (e.g != 0) {
            // d(x + 1/2) = -1/2 at x = (-1/2 - h) / g - 1/2, and +1/2 likewise.
            const double ig = 1 / e.g;
            e.t0 = (-0.5 - e.h0) * ig - 0.5;
            e.t1 = (0.5 - e.h0) * ig - 0.5;
            e.t0y = e.t1y = -e.hy * ig;
        } else {
            e.t0 = e.t0y = e.t1 = e.t1y = 0;
        }
    }

    const double limitX = double(width_) + 2, limitY = double(height_) + 2;
    // Centres within half a pixel of the triangle's box, and on the screen.
    const int boxL = std::max(floorSmall(std::clamp(minX - 1, -2.0, limitX)) + 1, 0);
    const int boxR = std::min(ceilSmall(std::clamp(maxX, -2.0, limitX)), width_);
    const int rowT = std::max(floorSmall(std::clamp(minY - 1, -2.0, limitY)) + 1, 0);
    const int rowB = std::min(ceilSmall(std::clamp(maxY, -2.0, limitY)), height_);
    if (boxL >= boxR) return;
    auto clampX = [&](double v) { return std::clamp(v, -2.0, limitX); };

    for (int y = rowT; y < rowB; ++y) {
        const double yc = y + 0.5;
        int lo = boxL, hi = boxR;    // pixels covered at all
        int flo = boxL, fhi = boxR;  // pixels covered whole by the upright edges
        double rowCover = most;      // what level outlines leave of this row
        bool empty = false;
        for (const Half& e : half) {
            if (!e.soft) {
                if (e.level) {
                    // Ties go to the triangle below the edge.
                    const bool in = e.inside > 0 ? yc < e.ay : yc >= e.ay;
                    if (!in) empty = true;
                    continue;
                }
                const int cut = ceilSmall(clampX(e.ax + (yc - e.ay) * e.slope - 0.5));
                if (e.inside > 0) lo = std::max(lo, cut), flo = std::max(flo, cut);
                else hi = std::min(hi, cut), fhi = std::min(fhi, cut);
                continue;
            }
            if (e.level) {
                // The same for the whole row.
                const double d = e.h0 + e.hy * yc;
                if (d <= -0.5) empty = true;
                else rowCover = std::min(rowCover, d + 0.5);
                continue;
            }
            // Where d reaches -1/2 and +1/2 along the row, as pixel indices.
            const double t0 = e.t0 + e.t0y * yc, t1 = e.t1 + e.t1y * yc;
            if (e.g > 0) {
                lo = std::max(lo, floorSmall(clampX(t0)) + 1);
                flo = std::max(flo, ceilSmall(clampX(t1)));
            } else {
                hi = std::min(hi, ceilSmall(clampX(t0)));
                fhi = std::min(fhi, floorSmall(clampX(t1)) + 1);
            }
        }
        if (empty || lo >= hi || rowCover <= 0) continue;
        const int fl = std::min(std::max(lo, flo), hi), fr = std::max(std::min(hi, fhi), fl);
        // The partly covered pixels on either side of the middle run, joined
        // into runs where their coverage agrees. Each upright outline's
        // coverage steps by g a pixel along the row.
        float start[3], step[3];
        int n = 0;
        for (const Half& e : half)
            if (e.soft && !e.level) {
                start[n] = static_cast<float>(e.h0 + e.hy * yc + 0.5);
                step[n++] = static_cast<float>(e.g);
            }
        const float cap = static_cast<float>(rowCover);
        auto partial = [&](int from, int to) {
            if (from >= to) return;
            float v[3];
            for (int k = 0; k < n; ++k) v[k] = start[k] + step[k] * (static_cast<float>(from) + 0.5f);
            int runStart = from;
            uint8_t runCover = 0;
            for (int x = from; x < to; ++x) {
                float cov = cap;
                for (int k = 0; k < n; ++k) {
                    cov = std::min(cov, v[k]);
                    v[k] += step[k];
                }
                const uint8_t c = cov <= 0 ? 0 : cov >= 1 ? 255 : static_cast<uint8_t>(cov * 255 + 0.5f);
                if (c != runCover) {
                    if (runCover != 0) share(y, runStart, x, runCover);
                    runStart = x;
                    runCover = c;
                }
            }
            if (runCover != 0) share(y, runStart, to, runCover);
        };
        partial(lo, fl);
        if (fl < fr) {
            const uint8_t c = rowCover >= 1 ? 255 : static_cast<uint8_t>(rowCover * 255 + 0.5);
            if (c == 255) emit(y, fl, fr, c);
            else if (c != 0) share(y, fl, fr, c);
        }
        partial(fr, hi);
    }
}

void blendRun(uint32_t* row, int x0, int x1, Rgba c, uint32_t alpha) {
    if (alpha == 0) return;
    alpha = std::min<uint32_t>(alpha, 255);
    const uint32_t ia = 255 - alpha;
    const uint32_t srcRB = ((c.r * alpha) << 16) | (c.b * alpha);
    const uint32_t srcAG = ((255 * alpha) << 16) | (c.g * alpha);
    for (int x = x0; x < x1; ++x) {
        const uint32_t d = row[x];
        uint32_t rb = (d & 0x00ff00ffu) * ia + srcRB + 0x00800080u;
        uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + srcAG + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
        row[x] = rb | (ag << 8);
    }
}

}  // namespace render
