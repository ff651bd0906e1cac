#include "render/SpanFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#define INLINE_ALWAYS __attribute__((always_inline))
#else
#define INLINE_ALWAYS
#endif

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

uint64_t mixIn(uint64_t h, uint32_t v) {
    h ^= v;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 29);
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
    hash_ = 0x9e3779b97f4a7c15ull;
    keepX0_ = keepY0_ = 0;
    keepX1_ = width_;
    keepY1_ = height_;
    if (stamp_.size() < std::size_t(height_)) {
        stamp_.resize(height_, 0);
        lastInRow_.resize(height_, 0);
    }
}

void SpanBuilder::keepOnly(int x0, int y0, int x1, int y1) {
    keepX0_ = std::clamp(x0, 0, width_);
    keepY0_ = std::clamp(y0, 0, height_);
    keepX1_ = std::clamp(x1, keepX0_, width_);
    keepY1_ = std::clamp(y1, keepY0_, height_);
}

void SpanBuilder::addTriangle(Point a, Point b, Point c) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        !std::isfinite(c.x) || !std::isfinite(c.y))
        return;
    triangles_.push_back({{a, b, c}});
    if (keepBudget_)
        for (const Point& p : triangles_.back().p) hash_ = mixIn(mixIn(hash_, bitsOf(p.x)), bitsOf(p.y));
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

void SpanBuilder::keepRepeats(std::size_t bytes) {
    keepBudget_ = bytes;
    if (bytes == 0) {
        kept_.clear();
        kept_.shrink_to_fit();
        keptKeys_.clear();
        keptKeys_.shrink_to_fit();
        seen_.clear();
        keptBytes_ = 0;
    }
}

void SpanBuilder::resolve() const {
    if (fromKept()) {
        resolved_ = true;
        return;
    }
    work();
}

// A batch kept already is clipped from its runs; one seen once before is
// worked out whole and kept. A whole drawing keeps nothing: it is seldom
// drawn again as it is.
bool SpanBuilder::fromKept() const {
    const bool clipped = keepX0_ > 0 || keepY0_ > 0 || keepX1_ < width_ || keepY1_ < height_;
    if (!keepBudget_ || !antialias_ || !clipped || triangles_.empty() || width_ > 65535 || height_ > 65535)
        return false;
    const uint64_t key = mixIn(mixIn(mixIn(hash_, uint32_t(width_)), uint32_t(height_)), uint32_t(triangles_.size()));
    ++uses_;
    auto same = [&](const Kept& k) {
        return k.triangles.size() == triangles_.size() &&
               std::memcmp(k.triangles.data(), triangles_.data(), triangles_.size() * sizeof(Triangle)) == 0;
    };
    auto found = kept_.end();
    for (auto k = std::find(keptKeys_.begin(), keptKeys_.end(), key); k != keptKeys_.end();
         k = std::find(k + 1, keptKeys_.end(), key))
        if (same(kept_[std::size_t(k - keptKeys_.begin())])) {
            found = kept_.begin() + (k - keptKeys_.begin());
            break;
        }
    if (found == kept_.end()) {
        if (!keepNew_) return false;
        const auto sighted = std::find(seen_.begin(), seen_.end(), key);
        if (sighted == seen_.end()) {
            constexpr std::size_t kSeen = 64;
            if (seen_.size() < kSeen) seen_.push_back(key);
            else seen_[seenNext_++ % kSeen] = key;
            return false;
        }
        *sighted = 0;
        const std::size_t bytes = triangles_.size() * sizeof(Triangle);
        if (bytes > keepBudget_ / 4) return false;  // a big batch, seldom under a small box
        // Worked out whole: its runs inside any box are those of the box.
        const int x0 = keepX0_, y0 = keepY0_, x1 = keepX1_, y1 = keepY1_;
        keepX0_ = keepY0_ = 0;
        keepX1_ = width_;
        keepY1_ = height_;
        work();
        keepX0_ = x0, keepY0_ = y0, keepX1_ = x1, keepY1_ = y1;
        const std::size_t size = bytes + spans_.size() * sizeof(KeptSpan);
        if (size > keepBudget_ / 4) {
            // Too big to keep: only the box is wanted.
            std::size_t n = 0;
            for (const Span& sp : spans_)
                if (sp.y >= keepY0_ && sp.y < keepY1_ && std::max(sp.x0, keepX0_) < std::min(sp.x1, keepX1_))
                    spans_[n++] = {sp.y, std::max(sp.x0, keepX0_), std::min(sp.x1, keepX1_), sp.coverage};
            spans_.resize(n);
            return true;
        }
        // The least lately used make room; the last of them gives its
        // memory to the new one.
        auto bytesOf = [](const Kept& k) {
            return k.triangles.capacity() * sizeof(Triangle) + k.spans.capacity() * sizeof(KeptSpan);
        };
        auto oldest = [&] {
            return std::min_element(kept_.begin(), kept_.end(),
                                    [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
        };
        Kept* slot = nullptr;
        while (!kept_.empty() && keptBytes_ + size > keepBudget_) {
            auto o = oldest();
            keptBytes_ -= bytesOf(*o);
            if (keptBytes_ + size <= keepBudget_) {
                slot = &*o;
                break;
            }
            *o = std::move(kept_.back());
            kept_.pop_back();
            keptKeys_[std::size_t(o - kept_.begin())] = keptKeys_.back();
            keptKeys_.pop_back();
        }
        if (!slot) {
            slot = &kept_.emplace_back();
            keptKeys_.push_back(key);
        }
        keptKeys_[std::size_t(slot - kept_.data())] = key;
        slot->triangles.assign(triangles_.begin(), triangles_.end());
        slot->spans.resize(spans_.size());
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            const Span& sp = spans_[i];
            slot->spans[i] = {uint16_t(sp.y), uint16_t(sp.x0), uint16_t(sp.x1), sp.coverage};
        }
        keptBytes_ += bytesOf(*slot);
        found = kept_.begin() + (slot - kept_.data());
    }
    found->lastUse = uses_;
    spans_.clear();
    const std::vector<KeptSpan>& all = found->spans;
    auto it = std::lower_bound(all.begin(), all.end(), keepY0_, [](const KeptSpan& s, int y) { return s.y < y; });
    for (; it != all.end() && it->y < keepY1_; ++it) {
        const int a = std::max<int>(it->x0, keepX0_), b = std::min<int>(it->x1, keepX1_);
        if (a < b) spans_.push_back({int(it->y), a, b, it->coverage});
    }
    return true;
}

void SpanBuilder::work() const {
    spans_.clear();
    if (++generation_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
    if (!antialias_) {
        for (const Triangle& t : triangles_) sharp(t);
        resolved_ = true;
        return;
    }
    findOutlines();
    if (cells_.size() < std::size_t(height_)) cells_.resize(height_);
    firstRow_ = height_;
    lastRow_ = -1;
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        const Point* p = triangles_[i].p;
        const double cross = (double(p[1].x) - p[0].x) * (double(p[2].y) - p[0].y) -
                             (double(p[2].x) - p[0].x) * (double(p[1].y) - p[0].y);
        if (cross == 0) continue;
        // Every triangle the same way round, so that overlapping ones add up.
        for (int k = 0; k < 3; ++k) {
            if (!outlines_[3 * i + k]) continue;
            Point a = p[k], b = p[(k + 1) % 3];
            if (cross < 0) std::swap(a, b);
            walkEdge(a.x, a.y, b.x, b.y);
        }
    }
    // Row by row from the top, so that the runs come out by row (which rows
    // go first changes no pixel: each holds its own).
    for (int row = firstRow_; row <= lastRow_; ++row)
        if (!cells_[std::size_t(row)].empty()) sweep(row);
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
    const std::size_t mask = size - 1;  // the table may be bigger than this batch needs
    slotOf_.assign(3 * n, UINT32_MAX);
    for (std::size_t i = 0; i < n; ++i) {
        const Point* p = triangles_[i].p;
        const double cross = (double(p[1].x) - p[0].x) * (double(p[2].y) - p[0].y) -
                             (double(p[2].x) - p[0].x) * (double(p[1].y) - p[0].y);
        if (cross == 0) continue;
        for (int k = 0; k < 3; ++k) {
            Point a = p[k], b = p[(k + 1) % 3];
            if (cross < 0) std::swap(a, b);
            const Point first = a;
            canonical(a, b);
            const int way = first == a ? 1 : -1;
            const float ax = a.x + 0.0f, ay = a.y + 0.0f, bx = b.x + 0.0f, by = b.y + 0.0f;
            std::size_t slot = hashEdge(ax, ay, bx, by) & mask;
            for (;;) {
                EdgeSlot& e = edges_[slot];
                if (e.generation != edgeGeneration_) {
                    e = {ax, ay, bx, by, way, edgeGeneration_};
                    break;
                }
                if (e.ax == ax && e.ay == ay && e.bx == bx && e.by == by) {
                    e.count += way;
                    break;
                }
                slot = (slot + 1) & mask;
            }
            slotOf_[3 * i + k] = static_cast<uint32_t>(slot);
        }
    }
    // Edges that cancel out, as many one way round as the other, lie inside.
    for (std::size_t i = 0; i < 3 * n; ++i)
        if (slotOf_[i] != UINT32_MAX) outlines_[i] = edges_[slotOf_[i]].count != 0;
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

// The outline's edges are walked row by row and, inside a row, pixel by
// pixel: each pixel it crosses gets the part of the row's height it crosses
// (signed by the way the edge runs) and the area to the right of it within
// the pixel. Summed from the left, those give every pixel's coverage.
void SpanBuilder::walkEdge(double x0, double y0, double x1, double y1) const {
    if (y0 == y1) return;  // level edges add nothing
    ++walk_;
    const double w = width_;
    auto walkRows = [&](double ax, double ay, double bx, double by) {
        if (ay == by) return;
        const double dxdy = (bx - ax) / (by - ay);
        const double lo = std::min(ay, by), hi = std::max(ay, by);
        const int r0 = std::max(keepY0_, floorSmall(std::clamp(lo, -1.0, double(height_) + 1)));
        const int r1 = std::min(keepY1_, ceilSmall(std::clamp(hi, -1.0, double(height_) + 1)));
        for (int r = r0; r < r1; ++r) {
            const double ya = std::max(lo, double(r)), yb = std::min(hi, double(r) + 1);
            if (!(yb > ya)) continue;
            // In the edge's own direction.
            const double sa = by > ay ? ya : yb, sb = by > ay ? yb : ya;
            walkInRow(r, ax + (sa - ay) * dxdy, sa - r, ax + (sb - ay) * dxdy, sb - r);
        }
    };
    // Cut at the left and right sides of the target: what lies left of it
    // covers the row from the left side on, what lies right of it nothing
    // that is drawn.
    double cuts[4] = {0, 1, 1, 1};
    int n = 1;
    const double dx = x1 - x0;
    for (const double side : {0.0, w}) {
        if (dx == 0) break;
        const double t = (side - x0) / dx;
        if (t > 0 && t < 1) cuts[n++] = t;
    }
    if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    cuts[n] = 1;
    for (int k = 0; k < n; ++k) {
        const double t0 = cuts[k], t1 = cuts[k + 1];
        if (!(t1 > t0)) continue;
        const double ax = x0 + dx * t0, ay = y0 + (y1 - y0) * t0;
        const double bx = t1 == 1 ? x1 : x0 + dx * t1, by = t1 == 1 ? y1 : y0 + (y1 - y0) * t1;
        const double mid = 0.5 * (ax + bx);
        if (mid >= w) continue;
        if (mid <= 0) walkRows(0, ay, 0, by);
        else walkRows(std::clamp(ax, 0.0, w), ay, std::clamp(bx, 0.0, w), by);
    }
}

void SpanBuilder::walkInRow(int row, double xa, double ya, double xb, double yb) const {
    // Pixels right of the kept box add nothing to it: coverage is carried
    // from the left only.
    const int end = keepX1_;
    auto piece = [&](int c, double x0, double y0, double x1, double y1) {
        if (c < 0 || c >= end) return;
        const double dy = y1 - y0;
        addCell(row, c, dy, dy * ((x0 - c) + (x1 - c)) * 0.5);
    };
    if (xb > xa) {
        int c = floorSmall(xa);
        const int last = ceilSmall(xb) - 1;
        const double slope = (yb - ya) / (xb - xa);
        double x = xa, y = ya;
        for (; c < last; ++c) {
            if (c >= end) return;
            const double nx = c + 1, ny = ya + (nx - xa) * slope;
            piece(c, x, y, nx, ny);
            x = nx;
            y = ny;
        }
        piece(c, x, y, xb, yb);
    } else if (xb < xa) {
        int c = ceilSmall(xa) - 1;
        const int last = floorSmall(xb);
        const double slope = (yb - ya) / (xb - xa);
        double x = xa, y = ya;
        if (last >= end) return;
        if (c >= end) {
            // Where the walk would have come to, worked out as it would.
            c = end - 1;
            x = c + 1;
            y = ya + (x - xa) * slope;
        }
        for (; c > last; --c) {
            const double nx = c, ny = ya + (nx - xa) * slope;
            piece(c, x, y, nx, ny);
            x = nx;
            y = ny;
        }
        piece(c, x, y, xb, yb);
    } else {
        piece(std::min(floorSmall(xa), width_ - 1), xa, ya, xb, yb);
    }
}

void SpanBuilder::addCell(int row, int x, double cover, double area) const {
    std::vector<Cell>& cells = cells_[std::size_t(row)];
    if (cells.empty()) {
        firstRow_ = std::min(firstRow_, row);
        lastRow_ = std::max(lastRow_, row);
    }
    // Only an edge's own pieces are added up as they come: what a row holds
    // must not depend on which other shapes were walked between them.
    if (!cells.empty() && cells.back().x == x && cells.back().walk == walk_) {
        cells.back().cover += static_cast<float>(cover);
        cells.back().area += static_cast<float>(area);
        return;
    }
    cells.push_back({x, static_cast<float>(cover), static_cast<float>(area), walk_});
}

void SpanBuilder::sweep(int row) const {
    std::vector<Cell>& cells = cells_[std::size_t(row)];
    // A row mostly holds a few outline pixels, in order already; a row
    // through many small shapes holds many, in no order. Pieces in one pixel
    // are ordered by their values too, so they add up the same whatever
    // order the shapes came in (a clipped drawing leaves some out).
    auto before = [](const Cell& a, const Cell& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.cover != b.cover) return a.cover < b.cover;
        return a.area < b.area;
    };
    if (cells.size() > 24) {
        std::sort(cells.begin(), cells.end(), before);
    } else {
        for (std::size_t i = 1; i < cells.size(); ++i) {
            const Cell c = cells[i];
            std::size_t j = i;
            for (; j > 0 && before(c, cells[j - 1]); --j) cells[j] = cells[j - 1];
            cells[j] = c;
        }
    }
    auto share = [](double v) -> uint8_t {
        v = std::fabs(v);
        if (v >= 1 - 0.5 / 255) return 255;
        return static_cast<uint8_t>(v * 255 + 0.5);
    };
    // emit() for the one sweep of its row: the row holds no run before it,
    // so the last run is known here without looking it up.
    std::size_t last = SIZE_MAX;
    auto put = [&](int x0, int x1, uint8_t coverage) INLINE_ALWAYS {
        if (last != SIZE_MAX) {
            Span& s = spans_[last];
            const bool joins = coverage == 255 ? x0 <= s.x1 && x1 >= s.x0 : x0 == s.x1;
            if (s.coverage == coverage && joins) {
                s.x0 = std::min(s.x0, x0);
                s.x1 = std::max(s.x1, x1);
                return;
            }
        }
        last = spans_.size();
        spans_.push_back({row, x0, x1, coverage});
    };
    double sum = 0;  // coverage carried in from the left
    for (std::size_t i = 0; i < cells.size();) {
        const int x = cells[i].x;
        double cover = 0, area = 0;
        for (; i < cells.size() && cells[i].x == x; ++i) {
            cover += cells[i].cover;
            area += cells[i].area;
        }
        if (x >= keepX0_)
            if (const uint8_t c = share(sum + cover - area)) put(x, x + 1, c);
        sum += cover;
        const int from = std::max(x + 1, keepX0_), to = i < cells.size() ? cells[i].x : keepX1_;
        if (to > from)
            if (const uint8_t c = share(sum)) put(from, to, c);
    }
    cells.clear();
}

}  // namespace render
