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

constexpr int kShift = 10;
constexpr int kSub = 1 << kShift;
constexpr int64_t kFull = int64_t(2) * kSub * kSub;  // a whole pixel's coverage, in cover x area units

// Nearest whole number (ties to even), for |v| below 2^51, without a call.
inline double roundWhole(double v) {
    constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
    return (v + kMagic) - kMagic;
}

// A coordinate in fixed point; points beyond a billion pixels are pulled in.
inline double toFixed(float v) {
    constexpr double kFar = double(int64_t(1) << 40);
    return roundWhole(std::clamp(double(v) * kSub, -kFar, kFar));
}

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

uint64_t mixIn(uint64_t h, uint32_t v) {
    h ^= v;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 29);
}

#if defined(__SSE2__)
// blendRun's "over" on pixels unpacked to 16-bit lanes: d * (255 - a) plus
// `srcHalf` (the colour times a, plus 128), divided by 255.
inline __m128i overLanes(__m128i d16, __m128i ia16, __m128i srcHalf) {
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d16, ia16), srcHalf);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}
#endif

// Runs of one colour laid over pixels, as SDL's own fills do it: opaque
// whole runs written, the rest with the usual "over" blend.
class Painter {
public:
    explicit Painter(Rgba c) : c_(c), packed_(0xff000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b) {}

    INLINE_ALWAYS void run(uint32_t* row, int x0, int x1, uint8_t coverage) const {
        if (coverage != 255) {
            // A smooth edge, at its share of the colour.
            const uint32_t alpha = c_.a == 255 ? coverage : (c_.a * uint32_t(coverage) + 127) / 255;
#if defined(__SSE2__)
            if (alpha == 0) return;
            const __m128i zero = _mm_setzero_si128();
            const __m128i ia16 = _mm_set1_epi16(static_cast<short>(255 - alpha));
            const __m128i src = srcHalf(alpha);
            for (int x = x0; x < x1; ++x) {
                const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
                const __m128i r = overLanes(d, ia16, src);
                row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
            }
#else
            blendRun(row, x0, x1, c_, alpha);
#endif
        } else if (c_.a == 255) {
            fillPixels(row + x0, x1 - x0, packed_);
        } else {
            whole(row, x0, x1);
        }
    }

private:
    // A translucent run covered whole.
    void whole(uint32_t* row, int x0, int x1) const {
        int x = x0;
#if defined(__SSE2__)
        // Four pixels at a time.
        const __m128i zero = _mm_setzero_si128();
        const __m128i ia16 = _mm_set1_epi16(static_cast<short>(255 - c_.a));
        const __m128i src = srcHalf(c_.a);
        for (; x + 4 <= x1; x += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = overLanes(_mm_unpacklo_epi8(d, zero), ia16, src);
            const __m128i hi = overLanes(_mm_unpackhi_epi8(d, zero), ia16, src);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
        }
#endif
        blendRun(row, x, x1, c_, c_.a);
    }

#if defined(__SSE2__)
    // The colour times `alpha`, plus 128, in the lanes of two pixels.
    __m128i srcHalf(uint32_t alpha) const {
        return _mm_add_epi16(_mm_mullo_epi16(colour16_, _mm_set1_epi16(static_cast<short>(alpha))),
                             _mm_set1_epi16(128));
    }
#endif

    Rgba c_;
    uint32_t packed_;
#if defined(__SSE2__)
    __m128i colour16_ = _mm_set_epi16(255, c_.r, c_.g, c_.b, 255, c_.r, c_.g, c_.b);
#endif
};

// A triangle's corners in turn, turned the other way round when `flip`: so
// that every triangle of a batch is wound one way.
void wound(const Point* p, bool flip, Point q[3]) {
    q[0] = p[0];
    q[1] = p[flip ? 2 : 1];
    q[2] = p[flip ? 1 : 2];
}

}  // namespace

void SpanBuilder::begin(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    triangles_.clear();
    spans_.clear();
    resolved_ = true;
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
    // v - v is 0 for a finite v and NaN for the rest: one test for all six.
    const float zero = (a.x - a.x) + (a.y - a.y) + (b.x - b.x) + (b.y - b.y) + (c.x - c.x) + (c.y - c.y);
    if (!(zero == 0)) return;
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
    const int kept = lookUpKept();
    if (kept == kNotKept) {
        work();
        return;
    }
    if (kept >= 0) {
        spans_.clear();
        forKeptInBox(kept, [&](int y, int x0, int x1, uint8_t coverage) { spans_.push_back({y, x0, x1, coverage}); });
    }
    resolved_ = true;
}

// The runs of kept batch k inside the box, handed to `put` (y, x0, x1, coverage).
template <class Put>
void SpanBuilder::forKeptInBox(int k, Put&& put) const {
    const std::vector<KeptSpan>& all = kept_[std::size_t(k)].spans;
    auto it = std::lower_bound(all.begin(), all.end(), keepY0_, [](const KeptSpan& s, int y) { return s.y < y; });
    const auto end = all.end();
    while (it != end && it->y < keepY1_) {
        if (it->x0 >= keepX1_) {
            // The rest of the row lies right of the box (a row's runs are in
            // order of x): on to the next row, in steps that double.
            const int y = it->y;
            std::ptrdiff_t step = 1;
            auto below = it;
            while (end - below > step && below[step].y == y) {
                below += step;
                step *= 2;
            }
            it = std::upper_bound(below, std::min(below + step, end), y, [](int v, const KeptSpan& s) { return v < s.y; });
            continue;
        }
        const int a = std::max<int>(it->x0, keepX0_), b = std::min<int>(it->x1, keepX1_);
        if (a < b) put(int(it->y), a, b, it->coverage);
        ++it;
    }
}

// A batch kept already is found (its index), one seen once before is worked
// out whole and kept; kNotKept when the batch is to be worked out as it is,
// kInRuns when it was and its runs in the box are in spans_. A whole drawing
// keeps nothing: it is seldom drawn again as it is.
int SpanBuilder::lookUpKept() const {
    const bool clipped = keepX0_ > 0 || keepY0_ > 0 || keepX1_ < width_ || keepY1_ < height_;
    if (!keepBudget_ || !antialias_ || !clipped || triangles_.empty() || width_ > 65535 || height_ > 65535)
        return kNotKept;
    // Hashed only here: most batches are never looked for.
    uint64_t hash = 0x9e3779b97f4a7c15ull;
    // A point at a time, as one word: equal batches are told apart by their
    // bytes below anyway.
    static_assert(sizeof(Point) == sizeof(uint64_t));
    for (const Triangle& t : triangles_)
        for (const Point& p : t.p) {
            uint64_t word;
            std::memcpy(&word, &p, sizeof word);
            hash = (hash ^ word) * 0xff51afd7ed558ccdull;
            hash ^= hash >> 29;
        }
    const uint64_t key = mixIn(mixIn(mixIn(hash, uint32_t(width_)), uint32_t(height_)), uint32_t(triangles_.size()));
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
        if (!keepNew_) return kNotKept;
        const auto sighted = std::find(seen_.begin(), seen_.end(), key);
        if (sighted == seen_.end()) {
            constexpr std::size_t kSeen = 64;
            if (seen_.size() < kSeen) seen_.push_back(key);
            else seen_[seenNext_++ % kSeen] = key;
            return kNotKept;
        }
        *sighted = 0;
        const std::size_t bytes = triangles_.size() * sizeof(Triangle);
        if (bytes > keepBudget_ / 4) return kNotKept;  // a big batch, seldom under a small box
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
            return kInRuns;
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
    return static_cast<int>(found - kept_.begin());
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
    rasterise();
    // Row by row from the top, so that the runs come out by row.
    for (int row = firstRow_; row <= lastRow_; ++row) {
        if (rowHead_[std::size_t(row)] < 0 && rowCarry_[std::size_t(row)] == 0) continue;
        // emit() for the one sweep of its row: the row holds no run before
        // it, so the last run is known here without looking it up.
        std::size_t last = SIZE_MAX;
        sweep(row, [&](int x0, int x1, uint8_t coverage) INLINE_ALWAYS {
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
        });
    }
    releaseCells();
    resolved_ = true;
}

// The cells of the batch's outline, each row's in order.
void SpanBuilder::rasterise() const {
    findOutlines();
    if (rowHead_.size() < std::size_t(height_)) {
        rowHead_.resize(std::size_t(height_), -1);
        rowCarry_.resize(std::size_t(height_), 0);
    }
    cellCount_ = 0;
    firstRow_ = height_;
    lastRow_ = -1;
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        const uint8_t f = outlines_[i];
        if (f & kSkip) continue;
        // Every triangle the same way round, so that overlapping ones add up.
        Point q[3];
        wound(triangles_[i].p, f & kFlip, q);
        for (int k = 0; k < 3; ++k)
            if (f & (1u << k)) walkEdge(q[k], q[(k + 1) % 3]);
    }
}

// After the sweep: a one-off big batch (a whole drawing) does not keep its
// cells' room.
void SpanBuilder::releaseCells() const {
    if (cells_.size() > kKeptCells) {
        cells_.clear();
        cells_.shrink_to_fit();
    }
}

void SpanBuilder::paint(uint32_t* pixels, std::ptrdiff_t pitch, Rgba colour) const {
    const Painter painter(colour);
    auto rowAt = [&](int y) { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch); };
    if (!resolved_) {
        const int kept = antialias_ ? lookUpKept() : kNotKept;
        if (kept >= 0) {
            // Straight from the kept runs.
            forKeptInBox(kept, [&](int y, int x0, int x1, uint8_t coverage)
                             INLINE_ALWAYS { painter.run(rowAt(y), x0, x1, coverage); });
            resolved_ = false;  // spans_ may hold the whole batch's runs, not the box's
            return;
        }
        if (antialias_ && kept == kNotKept) {
            // Straight into the pixels: no runs are made.
            rasterise();
            for (int row = firstRow_; row <= lastRow_; ++row) {
                if (rowHead_[std::size_t(row)] < 0 && rowCarry_[std::size_t(row)] == 0) continue;
                uint32_t* line = rowAt(row);
                sweep(row, [&](int x0, int x1, uint8_t coverage) INLINE_ALWAYS { painter.run(line, x0, x1, coverage); });
            }
            releaseCells();
            return;
        }
        if (antialias_) resolved_ = true;  // the kept batch's runs in the box are made
        else work();
    }
    // Smooth runs lie in the kept box already; sharp ones are clipped here.
    for (const Span& s : spans_) {
        if (s.y < keepY0_ || s.y >= keepY1_) continue;
        const int x0 = std::max(s.x0, keepX0_), x1 = std::min(s.x1, keepX1_);
        if (x0 < x1) painter.run(rowAt(s.y), x0, x1, s.coverage);
    }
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

// An edge that two triangles of the batch share, one each way round, lies
// inside the shape and need not be walked. Walked, the two would cancel to
// the last bit (see walkEdge), so the search only saves work and need not
// find every such pair. The shapes come as strips, fans and bands of quads,
// whose triangles share edges with those just before them in the batch: so
// the edges not yet paired are remembered in a small table by their end
// points, a newer one taking the place of an older, and every edge looks
// there for its twin. The table lives from batch to batch; what it names is
// checked against the batch's own triangles before it is believed.
void SpanBuilder::findOutlines() const {
    const std::size_t n = triangles_.size();
    outlines_.resize(n);
    // Plain pointers: bytes written through a vector may alias its own.
    uint8_t* const flags = outlines_.data();
    const Triangle* const tris = triangles_.data();
    uint32_t* const open = open_.data();
    // A small batch uses the start of the table only, to touch little memory.
    int bits = 6;
    while (bits < kOpenBits && (std::size_t(1) << bits) < 6 * n) ++bits;
    auto key = [bits](Point a, Point b) {
        // The same for both ways round.
        uint32_t ax, ay, bx, by;
        std::memcpy(&ax, &a.x, 4);
        std::memcpy(&ay, &a.y, 4);
        std::memcpy(&bx, &b.x, 4);
        std::memcpy(&by, &b.y, 4);
        const uint64_t v = (uint64_t(ax + bx) << 32 | uint32_t(ay + by)) * 0x9e3779b97f4a7c15ull;
        return std::size_t(v >> (64 - bits));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point* p = tris[i].p;
        const double cross = (double(p[1].x) - p[0].x) * (double(p[2].y) - p[0].y) -
                             (double(p[2].x) - p[0].x) * (double(p[1].y) - p[0].y);
        // A triangle with no area, or wholly left of the box (whose edges
        // carry into the box's rows, in whole numbers, just as much as they
        // take out again), adds nothing. It is not walked, so none of its
        // edges may stand for another's either.
        if (cross == 0 || std::max({p[0].x, p[1].x, p[2].x}) <= float(keepX0_)) {
            flags[i] = kSkip;
            continue;
        }
        uint8_t f = uint8_t(7 | (cross < 0 ? kFlip : 0));
        flags[i] = f;
        if (!pairEdges_) continue;
        Point q[3];
        wound(p, cross < 0, q);
        for (int k = 0; k < 3; ++k) {
            const Point a = q[k], b = q[k == 2 ? 0 : k + 1];
            uint32_t& slot = open[key(a, b)];
            const std::size_t j = (slot - 1) / 3;  // an empty slot (0) names none
            if (j < i) {
                const int m = int((slot - 1) % 3);
                Point o[3];
                wound(tris[j].p, flags[j] & kFlip, o);
                if ((flags[j] & (1u << m)) && o[m] == b && o[m == 2 ? 0 : m + 1] == a) {
                    flags[j] &= uint8_t(~(1u << m));
                    f &= uint8_t(~(1u << k));
                    slot = 0;
                    continue;
                }
            }
            slot = uint32_t(3 * i + std::size_t(k) + 1);
        }
        flags[i] = f;
    }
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

// The outline's edges are walked in fixed point, 1/kSub of a pixel, row by
// row and, inside a row, pixel by pixel: each pixel it crosses gets the part
// of the row's height it crosses (signed by the way the edge runs) and that
// times twice how far into the pixel it crosses (area). Summed from the left,
// those give every pixel's coverage. Sums of whole numbers do not depend on
// the order the pieces come in, so a clipped drawing, which leaves some out,
// adds up the others exactly as a whole one; and every crossing is worked out
// from its edge's upper end alone, so an edge gives the same pieces wherever
// its walk starts or stops and two shapes walking it each way round cancel.

void SpanBuilder::walkEdge(Point a, Point b) const {
    double ax = toFixed(a.x), ay = toFixed(a.y), bx = toFixed(b.x), by = toFixed(b.y);
    if (ay == by) return;  // level edges add nothing
    // Walked from the upper end down; `dir` says which way the outline runs.
    int dir = 1;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        dir = -1;
    }
    const double limit = double(height_) + 1;
    const int r0 = std::max(keepY0_, floorSmall(std::clamp(ay / kSub, -1.0, limit)));
    const int r1 = std::min(keepY1_, ceilSmall(std::clamp(by / kSub, -1.0, limit)));
    const int end = keepX1_;
    if (r0 >= r1 || end <= keepX0_) return;
    const int begin = keepX0_;
    const double beginX = double(begin) * kSub, endX = double(end) * kSub;
    if (std::min(ax, bx) >= endX) return;  // right of the box: adds nothing to it
    firstRow_ = std::min(firstRow_, r0);
    lastRow_ = std::max(lastRow_, r1 - 1);
    if (std::max(ax, bx) <= beginX) {
        // Wholly left of the box: only its cover reaches in, row by row.
        uint32_t* const carry = rowCarry_.data();
        for (int r = r0; r < r1; ++r) {
            const double rowTop = double(r) * kSub;
            const double top = std::max(ay, rowTop), bottom = std::min(by, rowTop + kSub);
            if (bottom > top) carry[r] += uint32_t(int(bottom - top) * dir);
        }
        return;
    }
    // Room for every cell the edge can make: in each row the pixels it
    // crosses, and one for what lies left of the target.
    const double across = std::min(std::fabs(bx - ax) / kSub, double(r1 - r0) * (end + 1));
    const std::size_t most = cellCount_ + std::size_t(across) + 2 * std::size_t(r1 - r0) + 2;
    if (cells_.size() < most) cells_.resize(std::max(most, 2 * cells_.size()));
    Cell* const cells = cells_.data();
    int32_t* const heads = rowHead_.data();
    int32_t count = static_cast<int32_t>(cellCount_);

    // Cells of a row are kept in a list by x. Within a row the pieces come
    // from the left, so the search for the next one starts from the last.
    int32_t current = -1;
    auto add = [&](int32_t* head, int x, int cover, int area) INLINE_ALWAYS {
        int32_t prev = -1, at;
        if (current >= 0 && cells[current].x <= x) {
            if (cells[current].x == x) {
                cells[current].cover += uint32_t(cover);
                cells[current].area += uint32_t(area);
                return;
            }
            prev = current;
            at = cells[current].next;
        } else {
            at = *head;
        }
        while (at >= 0 && cells[at].x < x) {
            prev = at;
            at = cells[at].next;
        }
        if (at >= 0 && cells[at].x == x) {
            cells[at].cover += uint32_t(cover);
            cells[at].area += uint32_t(area);
            current = at;
            return;
        }
        cells[count] = {x, uint32_t(cover), uint32_t(area), at};
        if (prev < 0) *head = count;
        else cells[prev].next = count;
        current = count++;
    };

    // One row's piece, from (xa, ya) to (xb, yb) downwards, the heights
    // within the row. Its pixels are visited from the left. Only the kept
    // box's pixels are wanted: what lies left of it (or of the target) only
    // carries its cover into the box's first pixel, which is where it is
    // added, whole; pixels right of the box add nothing to it.
    auto inRow = [&](int32_t* head, double xa, int ya, double xb, int yb) INLINE_ALWAYS {
        current = -1;
        if (xa == xb) {
            const int dy = (yb - ya) * dir;
            if (xa < beginX) {
                add(head, begin, dy, 0);
            } else if (xa < endX) {
                const int x = int(xa), c = x >> kShift;
                add(head, c, dy, dy * 2 * (x - (c << kShift)));
            }
            return;
        }
        double xl = xa, xr = xb;
        int yl = ya, yr = yb, sign = dir;
        if (xb < xa) {
            std::swap(xl, xr);
            std::swap(yl, yr);
            sign = -dir;
        }
        if (xl >= beginX && xl < endX) {
            const int x = int(xl), c = x >> kShift;
            if (xr <= double((c + 1) << kShift)) {  // within one pixel: most steep pieces
                const int dy = (yr - yl) * sign;
                add(head, c, dy, dy * (x + int(xr) - 2 * (c << kShift)));
                return;
            }
        }
        // Each crossing of a pixel's side is worked out from the piece's
        // left end alone, so the walk meets the same points wherever it starts.
        const double slope = double(yr - yl) / (xr - xl), from = xl, fromY = yl;
        auto yAt = [&](double x) { return int(roundWhole(fromY + (x - from) * slope)); };
        int y = yl;
        if (xl < beginX) {
            const int ny = xr <= beginX ? yr : yAt(beginX);
            if (ny != y) add(head, begin, (ny - y) * sign, 0);
            if (xr <= beginX) return;
            xl = beginX;
            y = ny;
        }
        if (xl >= endX) return;
        int x = int(xl), c = x >> kShift;
        for (;;) {
            int nx = (c + 1) << kShift, ny;
            const bool last = xr <= nx;
            if (last) {
                nx = int(xr);
                ny = yr;
            } else {
                ny = yAt(nx);
            }
            if (const int dy = (ny - y) * sign) add(head, c, dy, dy * (x + nx - 2 * (c << kShift)));
            if (last || ++c >= end) return;
            x = nx;
            y = ny;
        }
    };

    // Every crossing of a row's top is worked out from the upper end, so a
    // clipped walk meets the same points as a whole one.
    const double dxdy = (bx - ax) / (by - ay);
    double top = std::max(ay, double(r0) * kSub);
    double xTop = top == ay ? ax : roundWhole(ax + (top - ay) * dxdy);
    for (int r = r0; r < r1; ++r) {
        const double rowTop = double(r) * kSub, rowBottom = rowTop + kSub;
        double bottom, xBottom;
        if (by <= rowBottom) {
            bottom = by;
            xBottom = bx;
        } else {
            bottom = rowBottom;
            xBottom = roundWhole(ax + (rowBottom - ay) * dxdy);
        }
        if (bottom > top) inRow(heads + r, xTop, int(top - rowTop), xBottom, int(bottom - rowTop));
        top = bottom;
        xTop = xBottom;
    }
    cellCount_ = std::size_t(count);
}

// Sums a row's cells from the left into runs, handed to `put` from the left
// (x0, x1, coverage), and empties the row.
template <class Put>
void SpanBuilder::sweep(int row, Put&& put) const {
    auto share = [](int64_t v) -> uint8_t {
        const uint64_t u = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
        if (u >= uint64_t(kFull)) return 255;
        return static_cast<uint8_t>((u * 255 + kFull / 2) >> (2 * kShift + 1));
    };
    const Cell* const cells = cells_.data();
    // Sums wrap round in 32 bits: a pixel's own value fits in them (unless
    // two thousand layers of the batch overlap in it), whatever went before.
    auto value = [](uint32_t v) { return int64_t(int32_t(v)); };
    uint32_t sum = rowCarry_[std::size_t(row)];  // cover carried in from the left
    rowCarry_[std::size_t(row)] = 0;
    int32_t at = rowHead_[std::size_t(row)];
    if (sum != 0) {
        const int to = at >= 0 ? cells[at].x : keepX1_;
        if (to > keepX0_)
            if (const uint8_t c = share(value(sum * (2 * kSub)))) put(keepX0_, to, c);
    }
    while (at >= 0) {
        const Cell& cell = cells[at];
        const int x = cell.x;
        if (x >= keepX0_)
            if (const uint8_t c = share(value((sum + cell.cover) * (2 * kSub) - cell.area))) put(x, x + 1, c);
        sum += cell.cover;
        at = cell.next;
        const int from = std::max(x + 1, keepX0_), to = at >= 0 ? cells[at].x : keepX1_;
        if (to > from && sum != 0)
            if (const uint8_t c = share(value(sum * (2 * kSub)))) put(from, to, c);
    }
    rowHead_[std::size_t(row)] = -1;
}

}  // namespace render
