// The smooth span filler against areas worked out exactly: every pixel's
// coverage is the share of it the batch's triangles cover (overlaps added up
// to a whole pixel at most), and a kept box gives the whole drawing's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "render/SpanFill.h"

namespace {

using render::Point;
using render::Rgba;
using render::Span;
using render::SpanBuilder;

struct Tri {
    Point a, b, c;
};

// Area of a triangle inside the unit pixel at (px, py), in double precision:
// the triangle clipped against the pixel's four sides.
double areaInPixel(const Tri& t, int px, int py) {
    std::vector<std::pair<double, double>> poly = {{t.a.x, t.a.y}, {t.b.x, t.b.y}, {t.c.x, t.c.y}}, next;
    auto clip = [&](auto inside, auto cut) {
        next.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto p = poly[i], q = poly[(i + 1) % poly.size()];
            const bool pin = inside(p), qin = inside(q);
            if (pin) next.push_back(p);
            if (pin != qin) next.push_back(cut(p, q));
        }
        poly.swap(next);
    };
    using P = std::pair<double, double>;
    auto atX = [](double x) {
        return [x](P p, P q) { return P{x, p.second + (q.second - p.second) * (x - p.first) / (q.first - p.first)}; };
    };
    auto atY = [](double y) {
        return [y](P p, P q) { return P{p.first + (q.first - p.first) * (y - p.second) / (q.second - p.second), y}; };
    };
    const double x0 = px, x1 = px + 1.0, y0 = py, y1 = py + 1.0;
    clip([&](P p) { return p.first >= x0; }, atX(x0));
    clip([&](P p) { return p.first <= x1; }, atX(x1));
    clip([&](P p) { return p.second >= y0; }, atY(y0));
    clip([&](P p) { return p.second <= y1; }, atY(y1));
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const P p = poly[i], q = poly[(i + 1) % poly.size()];
        twice += p.first * q.second - q.first * p.second;
    }
    return std::fabs(twice) / 2;
}

// Each pixel's share covered, added over the triangles, at most a whole one.
std::vector<double> exactCoverage(const std::vector<Tri>& tris, int w, int h) {
    std::vector<double> cover(std::size_t(w) * h, 0);
    for (const Tri& t : tris) {
        const int x0 = std::max(0, int(std::floor(std::min({t.a.x, t.b.x, t.c.x}))));
        const int x1 = std::min(w - 1, int(std::floor(std::max({t.a.x, t.b.x, t.c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({t.a.y, t.b.y, t.c.y}))));
        const int y1 = std::min(h - 1, int(std::floor(std::max({t.a.y, t.b.y, t.c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) cover[std::size_t(y) * w + x] += areaInPixel(t, x, y);
    }
    for (double& c : cover) c = std::min(c, 1.0);
    return cover;
}

// Random batches of the kinds the game draws: fans (discs, wedges), rings
// made of quads, thin slivers, rectangles meeting edge to edge, shapes that
// overlap and shapes partly off the canvas.
std::vector<Tri> randomBatch(std::mt19937& rng, int w, int h) {
    std::uniform_real_distribution<float> cx(-30, float(w) + 30), cy(-30, float(h) + 30), unit(0, 1);
    std::vector<Tri> tris;
    const int shapes = 1 + int(rng() % 3);
    for (int s = 0; s < shapes; ++s) {
        const Point c{cx(rng), cy(rng)};
        const float r = 3 + 50 * unit(rng);
        const int n = 3 + int(rng() % 60);
        const float turn = 6.2831853f * (0.2f + 0.8f * unit(rng));
        auto at = [&](float radius, int k) {
            const float a = turn * float(k) / float(n);
            return Point{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        };
        switch (rng() % 5) {
            case 0:  // a fan about its centre
                for (int k = 0; k < n; ++k) tris.push_back({c, at(r, k), at(r, k + 1)});
                break;
            case 1: {  // a ring, each quad two triangles, wound either way
                const float inner = r * (0.3f + 0.6f * unit(rng));
                for (int k = 0; k < n; ++k) {
                    const Point a = at(inner, k), b = at(r, k), p = at(r, k + 1), q = at(inner, k + 1);
                    tris.push_back({a, b, p});
                    tris.push_back({a, q, p});
                }
                break;
            }
            case 2: {  // slivers: long and thinner than a pixel
                for (int k = 0; k < 1 + n / 10; ++k) {
                    const Point a{cx(rng), cy(rng)}, b{cx(rng), cy(rng)};
                    const float t = 0.05f + 0.6f * unit(rng);
                    tris.push_back({a, b, {b.x + t, b.y + t * unit(rng)}});
                }
                break;
            }
            case 3: {  // rectangles side by side, sharing their edges
                const float x = c.x, y = c.y, cw = 1 + 20 * unit(rng), ch = 1 + 30 * unit(rng);
                for (int k = 0; k < 1 + n / 15; ++k) {
                    const float l = x + cw * float(k), rr = l + cw;
                    tris.push_back({{l, y}, {rr, y}, {rr, y + ch}});
                    tris.push_back({{l, y}, {rr, y + ch}, {l, y + ch}});
                }
                break;
            }
            default:  // loose triangles, overlapping
                for (int k = 0; k < 1 + n / 8; ++k) {
                    const Point a{c.x + r * (unit(rng) - 0.5f), c.y + r * (unit(rng) - 0.5f)};
                    tris.push_back({a, {a.x + r * unit(rng), a.y + r * (unit(rng) - 0.5f)},
                                    {a.x + r * (unit(rng) - 0.5f), a.y + r * unit(rng)}});
                }
        }
    }
    return tris;
}

std::vector<int> coverageOf(SpanBuilder& spans, int w, int h) {
    std::vector<int> cover(std::size_t(w) * h, 0);
    for (const Span& s : spans.spans())
        for (int x = s.x0; x < s.x1; ++x) cover[std::size_t(s.y) * w + x] += s.coverage;
    return cover;
}

void add(SpanBuilder& spans, const std::vector<Tri>& tris) {
    for (const Tri& t : tris) spans.addTriangle(t.a, t.b, t.c);
}

TEST(SpanArea, EveryPixelIsCoveredByTheShareOfItsAreaTheTrianglesCover) {
    const int w = 160, h = 120;
    // Within one level of 255 of the exact share, rounding included: the
    // filler works in 1/1024 of a pixel.
    constexpr double kTolerance = 1.0;
    std::mt19937 rng(20261226);
    double worst = 0;
    for (int batch = 0; batch < 120; ++batch) {
        const std::vector<Tri> tris = randomBatch(rng, w, h);
        SpanBuilder spans;
        spans.begin(w, h);
        add(spans, tris);
        const std::vector<int> got = coverageOf(spans, w, h);
        const std::vector<double> want = exactCoverage(tris, w, h);
        int wrong = 0;
        double batchWorst = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double off = std::fabs(got[i] - 255 * want[i]);
            batchWorst = std::max(batchWorst, off);
            wrong += got[i] > 255 || off > kTolerance;
        }
        worst = std::max(worst, batchWorst);
        EXPECT_EQ(wrong, 0) << "batch " << batch << " of " << tris.size() << " triangles, worst " << batchWorst
                            << " of 255";
    }
    RecordProperty("worst", std::to_string(worst));
}

TEST(SpanArea, ShapesMeetingEdgeToEdgeShowNoSeamAndOverlapsStopAtAWholePixel) {
    const int w = 40, h = 40;
    struct Case {
        const char* what;
        std::vector<Tri> tris;
    };
    const Case cases[] = {
        {"two squares meeting on a slant", {{{5.3f, 5.1f}, {20.7f, 9.4f}, {14.2f, 30.6f}}, {{20.7f, 9.4f}, {14.2f, 30.6f}, {33.9f, 28.8f}}}},
        {"a strip of squares one way round and the other",
         {{{2.5f, 10.25f}, {12.5f, 10.25f}, {12.5f, 20.75f}}, {{2.5f, 10.25f}, {12.5f, 20.75f}, {2.5f, 20.75f}},
          {{12.5f, 20.75f}, {12.5f, 10.25f}, {22.5f, 10.25f}}, {{12.5f, 20.75f}, {22.5f, 10.25f}, {22.5f, 20.75f}}}},
        {"one triangle drawn three times", std::vector<Tri>(3, Tri{{3.3f, 4.4f}, {35.1f, 8.2f}, {12.6f, 37.7f}})},
        {"a small one drawn 1,500 times over", std::vector<Tri>(1500, Tri{{20.3f, 20.4f}, {29.1f, 22.2f}, {22.6f, 29.7f}})},
    };
    for (const Case& c : cases) {
        SpanBuilder spans;
        spans.begin(w, h);
        add(spans, c.tris);
        const std::vector<int> got = coverageOf(spans, w, h);
        const std::vector<double> want = exactCoverage(c.tris, w, h);
        int seams = 0, over = 0, wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            seams += want[i] == 1.0 && got[i] != 255;
            over += got[i] > 255;
            wrong += std::fabs(got[i] - 255 * want[i]) > 1.0;
        }
        EXPECT_EQ(seams, 0) << c.what;
        EXPECT_EQ(over, 0) << c.what;
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

// A picture of many colours to lay batches on.
std::vector<uint32_t> picture(int w, int h) {
    std::vector<uint32_t> px(std::size_t(w) * h);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    return px;
}

TEST(SpanArea, AnyKeptBoxGivesTheWholeDrawingsPixelsInsideItAndNothingOutside) {
    const int w = 160, h = 120;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> bx(-20, w + 20), by(-20, h + 20);
    const Rgba colours[] = {{200, 40, 90, 255}, {20, 160, 220, 140}, {255, 255, 255, 255}, {0, 0, 0, 1}};
    // Keeping none, and keeping every batch seen twice.
    for (const std::size_t keep : {std::size_t(0), std::size_t(1) << 20}) {
        SpanBuilder kept;
        kept.keepRepeats(keep);
        std::mt19937 shapes(99);
        std::vector<std::vector<Tri>> batches;
        for (int i = 0; i < 12; ++i) batches.push_back(randomBatch(shapes, w, h));
        for (int round = 0; round < 40; ++round) {
            const std::vector<Tri>& tris = batches[std::size_t(round) % batches.size()];
            const Rgba colour = colours[round % 4];
            std::vector<uint32_t> whole = picture(w, h);
            SpanBuilder full;
            full.begin(w, h);
            add(full, tris);
            full.paint(whole.data(), std::ptrdiff_t(w) * 4, colour);
            // Painting gives the picture of laying each run with the plain
            // blend, at the run's share of the colour's opacity.
            std::vector<uint32_t> fromRuns = picture(w, h);
            for (const Span& sp : full.spans()) {
                const uint32_t alpha = colour.a == 255 ? sp.coverage : (colour.a * uint32_t(sp.coverage) + 127) / 255;
                render::blendRun(fromRuns.data() + std::ptrdiff_t(sp.y) * w, sp.x0, sp.x1, colour, alpha);
            }
            EXPECT_EQ(fromRuns, whole) << "round " << round;
            int a = bx(rng), b = bx(rng), c = by(rng), d = by(rng);
            if (round % 5 == 0) a = -5, b = w + 5;  // whole rows
            const int x0 = std::min(a, b), x1 = std::max(a, b), y0 = std::min(c, d), y1 = std::max(c, d);
            std::vector<uint32_t> part = picture(w, h);
            const std::vector<uint32_t> before = part;
            kept.begin(w, h);
            kept.keepOnly(x0, y0, x1, y1);
            add(kept, tris);
            kept.paint(part.data(), std::ptrdiff_t(w) * 4, colour);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                    const std::size_t i = std::size_t(y) * w + x;
                    wrong += part[i] != (in ? whole[i] : before[i]);
                }
            EXPECT_EQ(wrong, 0) << "box " << x0 << "," << y0 << " - " << x1 << "," << y1 << ", round " << round
                                << ", keeping " << keep;
        }
        if (keep) {
            EXPECT_GT(kept.keptBytes(), 0u) << "batches seen again are kept";
        }
    }
}

// Batches as the game's shapes make them, and worse: strips, fans and bands
// whose triangles share edges near and far apart in the batch, the same
// batch shuffled or with its triangles' corners turned round, an edge shared
// by three triangles, flat triangles lying along shared edges (they walk
// nothing, so must not stand for an edge that is walked) and -0 beside 0.
std::vector<Tri> sharingBatch(std::mt19937& rng, int w, int h) {
    std::uniform_real_distribution<float> cx(-20, float(w) + 20), cy(-20, float(h) + 20), unit(0, 1);
    std::vector<Tri> tris = randomBatch(rng, w, h);
    const Point c{cx(rng), cy(rng)};
    const float r = 4 + 40 * unit(rng), inner = r * (0.2f + 0.7f * unit(rng));
    const int n = 3 + int(rng() % 200);
    auto at = [&](float radius, int k) {
        const float a = 6.2831853f * float(k % n) / float(n);
        return Point{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
    };
    switch (rng() % 4) {
        case 0:  // a closed band, its last quad meeting the first
            for (int k = 0; k < n; ++k) {
                tris.push_back({at(r, k), at(r, k + 1), at(inner, k + 1)});
                tris.push_back({at(r, k), at(inner, k + 1), at(inner, k)});
            }
            break;
        case 1:  // the band's two sides one after the other: twins far apart
            for (int k = 0; k < n; ++k) tris.push_back({at(r, k), at(r, k + 1), at(inner, k + 1)});
            for (int k = 0; k < n; ++k) tris.push_back({at(r, k), at(inner, k + 1), at(inner, k)});
            break;
        case 2: {  // a zig-zag strip down a convex loop
            int i = 1, j = n - 1;
            tris.push_back({at(r, 0), at(r, i), at(r, j)});
            while (j - i > 1) {
                if (rng() % 2) tris.push_back({at(r, i), at(r, i + 1), at(r, j)}), ++i;
                else tris.push_back({at(r, i), at(r, j - 1), at(r, j)}), --j;
            }
            break;
        }
        default:  // a fan, and a third triangle on one of its edges
            for (int k = 0; k < n; ++k) tris.push_back({c, at(r, k), at(r, k + 1)});
            tris.push_back({c, at(r, 1), at(inner * 3, 1)});
    }
    // Flat triangles along edges the batch has, either way round.
    for (int k = 0; k < 4 && !tris.empty(); ++k) {
        const Tri& t = tris[rng() % tris.size()];
        const Tri flat = rng() % 2 ? Tri{t.a, t.b, t.a} : Tri{t.b, t.a, {2 * t.a.x - t.b.x, 2 * t.a.y - t.b.y}};
        tris.insert(tris.begin() + std::ptrdiff_t(rng() % (tris.size() + 1)), flat);
    }
    if (rng() % 3 == 0) std::shuffle(tris.begin(), tris.end(), rng);
    for (Tri& t : tris) {
        if (rng() % 4 == 0) t = {t.b, t.c, t.a};
        if (rng() % 4 == 0) std::swap(t.b, t.c);
        for (Point* q : {&t.a, &t.b, &t.c})
            if (q->x == 0 && rng() % 2) q->x = -0.0f;
    }
    if (rng() % 5 == 0) tris.push_back({{-0.0f, 10}, {30, 0}, {0, 40}}), tris.push_back({{0, 40}, {30, 0}, {31, 42}});
    return tris;
}

TEST(SpanArea, EdgesPairedAsSharedGiveTheVeryPixelsOfEveryEdgeWalked) {
    const int w = 120, h = 100;
    std::mt19937 rng(314159);
    std::uniform_int_distribution<int> bx(-10, w + 10), by(-10, h + 10);
    const Rgba colour{30, 200, 120, 170};
    // One builder for every batch: what it remembers of earlier batches'
    // edges must not pair this one's.
    SpanBuilder paired, walked;
    walked.pairSharedEdges(false);
    for (int batch = 0; batch < 300; ++batch) {
        const std::vector<Tri> tris = sharingBatch(rng, w, h);
        const bool boxed = batch % 3 != 0;
        int a = bx(rng), b = bx(rng), c = by(rng), d = by(rng);
        std::vector<uint32_t> got = picture(w, h), want = got;
        for (SpanBuilder* s : {&paired, &walked}) {
            s->begin(w, h);
            if (boxed) s->keepOnly(std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d));
            add(*s, tris);
            s->paint((s == &paired ? got : want).data(), std::ptrdiff_t(w) * 4, colour);
        }
        int wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
        EXPECT_EQ(wrong, 0) << "batch " << batch << " of " << tris.size() << " triangles";
        // And the runs, to the last one.
        for (SpanBuilder* s : {&paired, &walked}) {
            s->begin(w, h);
            add(*s, tris);
        }
        const std::vector<Span>& p = paired.spans();
        const std::vector<Span>& q = walked.spans();
        ASSERT_EQ(p.size(), q.size()) << "batch " << batch;
        for (std::size_t i = 0; i < p.size(); ++i)
            ASSERT_TRUE(p[i].y == q[i].y && p[i].x0 == q[i].x0 && p[i].x1 == q[i].x1 && p[i].coverage == q[i].coverage)
                << "batch " << batch << ", run " << i;
    }
}

TEST(SpanArea, TrianglesWithACornerNotANumberOrInfiniteAreLeftOut) {
    const int w = 40, h = 40;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<Tri> good = {{{3.5f, 2.25f}, {30.75f, 8}, {12, 35.5f}}, {{30.75f, 8}, {36, 30}, {12, 35.5f}}};
    SpanBuilder want;
    want.begin(w, h);
    add(want, good);
    for (const float bad : {nan, inf, -inf})
        for (int corner = 0; corner < 6; ++corner) {
            std::vector<Tri> tris = good;
            Tri t = good[1];
            float* const corners[] = {&t.a.x, &t.a.y, &t.b.x, &t.b.y, &t.c.x, &t.c.y};
            *corners[corner] = bad;
            tris.insert(tris.begin() + 1, t);
            SpanBuilder got;
            got.begin(w, h);
            add(got, tris);
            EXPECT_EQ(coverageOf(got, w, h), coverageOf(want, w, h)) << "corner value " << corner << " is " << bad;
        }
}

}  // namespace
