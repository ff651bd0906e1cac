#include "render/SpanFill.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

void SpanBuilder::begin(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    spans_.clear();
    if (stamp_.size() < std::size_t(height_)) {
        stamp_.resize(height_, 0);
        lastInRow_.resize(height_, 0);
    }
    if (++generation_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
}

std::size_t SpanBuilder::pixelCount() const {
    std::size_t n = 0;
    for (const Span& s : spans_) n += std::size_t(s.x1 - s.x0);
    return n;
}

void SpanBuilder::emit(int y, int x0, int x1) {
    if (stamp_[y] == generation_) {
        Span& s = spans_[lastInRow_[y]];
        if (x0 <= s.x1 && x1 >= s.x0) {
            s.x0 = std::min(s.x0, x0);
            s.x1 = std::max(s.x1, x1);
            return;
        }
    }
    stamp_[y] = generation_;
    lastInRow_[y] = static_cast<uint32_t>(spans_.size());
    spans_.push_back({y, x0, x1});
}

void SpanBuilder::addTriangle(Point a, Point b, Point c) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(c.x) || !std::isfinite(c.y))
        return;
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
        if (first < last) emit(y, first, last);
    }
}

}  // namespace render
