// Tessellation of wedges, rings, lines and panels into triangle meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "cake/PieTypes.h"
#include "render/Art.h"
#include "render/DrawList.h"
#include "render/Pen.h"
#include "render/Shapes.h"
#include "render/SpanFill.h"

namespace {

using namespace render;

constexpr double kPi = 3.14159265358979323846;
const Rgba kRed{255, 0, 0, 255};
// The first value is the tolerance, the largest gap in pixels between a chord and its arc, which
// later bounds read back as maxError. At 0.01 the chord loss is small enough to compare mesh areas
// with exact formulas.
const Tessellation kFine{0.01f, 4096};

double rad(double d) { return d * kPi / 180; }

// Twice the signed area of a triangle in pixel coordinates (negative is
// counter-clockwise as seen on a y-down screen).
double cross(const Vertex& a, const Vertex& b, const Vertex& c) {
    // Coordinates are widened to double before subtracting, so nearly equal float positions in
    // thin triangles don't lose the sign that the winding checks depend on.
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

struct Areas {
    double signedSum = 0;  // positive when counter-clockwise as seen
    double absSum = 0;
    int clockwise = 0;      // triangles wound the other way
    double bboxSum = 0;     // total of the triangles' bounding boxes
};

// Walks the index list in threes and adds up each triangle on its own. Because absSum counts every
// triangle in full, overlapping triangles push it above the area of the outline, which is how the
// tests below detect overlap.
Areas areas(const Mesh& m) {
    Areas a;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& p = m.vertices[m.indices[i]];
        const Vertex& q = m.vertices[m.indices[i + 1]];
        const Vertex& r = m.vertices[m.indices[i + 2]];
        // The minus sign turns y-down cross products into positive areas for counter-clockwise
        // triangles. For (0,0), (1,0), (0,-1), which runs counter-clockwise on screen, cross gives
        // -1 and z becomes 0.5.
        const double z = -cross(p, q, r) / 2;
        a.signedSum += z;
        a.absSum += std::fabs(z);
        // A triangle of zero area has no winding and isn't counted here, so degenerate slivers
        // pass the clockwise checks.
        if (z < 0) ++a.clockwise;
        const float w = std::max({p.x, q.x, r.x}) - std::min({p.x, q.x, r.x});
        const float h = std::max({p.y, q.y, r.y}) - std::min({p.y, q.y, r.y});
        // A triangle can fill at most half of its bounding box, so bboxSum is at least twice
        // absSum. The closer the ratio is to 2, the less empty space a box-walking rasteriser
        // visits.
        a.bboxSum += double(w) * h;
    }
    return a;
}

// Shoelace formula; the modulo joins the last point back to the first, so callers pass the loop
// without repeating its start. The absolute value makes the result independent of direction, and
// an empty loop gives 0.
double loopArea(const std::vector<Point>& loop) {
    double s = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point& u = loop[i];
        const Point& v = loop[(i + 1) % loop.size()];
        s += double(u.x) * v.y - double(v.x) * u.y;
    }
    return std::fabs(s) / 2;
}

double distance(Point a, Point b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }
double distance(const Vertex& v, Point p) { return distance(Point{v.x, v.y}, p); }

// Projects p on the segment's line and clamps the parameter to 0..1, so beyond either end the
// distance is to that end point. A segment of zero length takes t = 0 and measures to a, avoiding
// a division by zero.
double distanceToSegment(Point p, Point a, Point b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

// Area a fillet of radius f takes off a corner where a cut edge meets the
// outer arc of radius r.
double outerFilletLoss(double r, double f) {
    const double delta = std::asin(f / (r - f));
    const double te = std::sqrt((r - f) * (r - f) - f * f);
    return r * r * delta / 2 - te * f / 2 - f * f * (kPi / 2 + delta) / 2;
}
// ... where a cut edge meets an inner arc of radius r.
double innerFilletLoss(double r, double f) {
    const double delta = std::asin(f / (r + f));
    const double te = std::sqrt((r + f) * (r + f) - f * f);
    return te * f / 2 - f * f * (kPi / 2 - delta) / 2 - r * r * delta / 2;
}
// ... where the two cut edges meet at the centre with angle `sweep`.
double centreFilletLoss(double sweep, double f) {
    return f * f / std::tan(sweep / 2) - f * f * (kPi - sweep) / 2;
}

// Subtracting the sine makes angles grow counter-clockwise on a y-down screen: 90 degrees lies
// straight above c, at a smaller y.
Point polarPoint(Point c, double r, double deg) {
    return {float(c.x + r * std::cos(rad(deg))), float(c.y - r * std::sin(rad(deg)))};
}

// ------------------------------------------------------------------ wedges

struct WedgeCase {
    // Angles are in degrees, and a negative sweep runs clockwise from start. fillet must be small
    // enough to fit, because the test expects effectiveFillet to return it unchanged.
    float radius, start, sweep, fillet;
};

class PieWedgeAreaTest : public ::testing::TestWithParam<WedgeCase> {};

TEST_P(PieWedgeAreaTest, AreaMatchesTheFilletedSectorAndTrianglesDoNotOverlap) {
    const WedgeCase c = GetParam();
    const PieWedge w{{400, 300}, c.radius, c.start, c.sweep, c.fillet};
    Mesh m;
    pieWedge(m, w, kRed, kFine);
    const double sweep = rad(std::fabs(c.sweep));
    const double f = effectiveFillet(w);
    EXPECT_NEAR(f, c.fillet, 1e-4) << "these cases all fit without shrinking";
    // Starts from the plain sector and takes off each rounded corner. For radius 100, sweep 60 and
    // fillet 6: 5236.0 - 2 * 8.5 - 24.7 is about 5194.3.
    double expected = c.radius * c.radius * sweep / 2;
    if (f > 0) {
        expected -= 2 * outerFilletLoss(c.radius, f);
        // Past a half turn the centre is a reflex corner, so there is no tip to cut off and only
        // the two outer corners lose area. The 270 degree case takes this path.
        if (sweep < kPi) expected -= centreFilletLoss(sweep, f);
    }
    const Areas a = areas(m);
    EXPECT_NEAR(a.absSum, expected, expected * 1e-3);
    // One winding throughout and no overlap: the triangles tile the outline.
    EXPECT_EQ(a.clockwise, 0);
    std::vector<Point> loop;
    // The outline is built with the same tolerance as the mesh, so both have the same chords and
    // can be compared a thousand times more tightly than against the exact formula. Different
    // tolerances would make the chord error show up here.
    pieWedgeBoundary(loop, w, kFine);
    EXPECT_NEAR(a.absSum, loopArea(loop), expected * 1e-6);
}

// The sweeps cover both sides of the half turn, a clockwise wedge and a narrow one. At 10 degrees
// and radius 300 a fillet of only 3 still removes about 90 square pixels at the tip, so the centre
// term matters most there.
INSTANTIATE_TEST_SUITE_P(Shapes, PieWedgeAreaTest,
                         ::testing::Values(WedgeCase{100, 0, 60, 0}, WedgeCase{100, 30, 60, 6},
                                           WedgeCase{57.5f, -90, 60, 12}, WedgeCase{100, 10, -60, 8},
                                           WedgeCase{80, 0, 150, 10}, WedgeCase{80, 45, 270, 10},
                                           WedgeCase{300, 200, 10, 3}));

TEST(RenderShapes, WedgeAreaConvergesToTheSectorAsTheToleranceTightens) {
    const PieWedge w{{0, 0}, 120, 15, 60, 0};
    const double sector = 120.0 * 120.0 * rad(60) / 2;
    // Starts far above any real error so that the first tolerance passes; after that each finer
    // tolerance must lower the error strictly, not just keep it.
    double lastError = 1e30;
    for (float tol : {2.0f, 0.5f, 0.1f, 0.01f}) {
        Mesh m;
        pieWedge(m, w, kRed, {tol, 1 << 15});
        const double err = sector - areas(m).absSum;
        EXPECT_GE(err, 0) << "chords cut inside the arc";
        EXPECT_LT(err, lastError) << "tolerance " << tol;
        lastError = err;
    }
    // Chords lose about two thirds of arc length times their largest gap.
    EXPECT_LT(lastError, 120 * rad(60) * 0.01);
}

TEST(RenderShapes, SharpWedgeHasExactlyTheSectorCornersAndArcPoints) {
    const Point c{250, 250};
    const PieWedge w{c, 90, 120, 60, 0};
    Mesh m;
    pieWedge(m, w, kRed);
    int atCentre = 0, atStart = 0, atEnd = 0;
    const Point start = polarPoint(c, 90, 120), end = polarPoint(c, 90, 180);
    for (const Vertex& v : m.vertices) {
        // The centre is set aside first: it isn't on the arc, and the direction from the centre to
        // itself says nothing about the sweep.
        if (distance(v, c) < 1e-4) {
            ++atCentre;
            continue;
        }
        EXPECT_NEAR(distance(v, c), 90, 1e-3) << "every other vertex lies on the arc";
        const double ang = std::atan2(-(v.y - c.y), v.x - c.x) * 180 / kPi;
        // atan2 answers in -180..180, and the end corner sits right at 180. When v.y equals c.y,
        // the negated zero becomes -0.0 and atan2 gives -180; adding 360 brings it back to 180 so
        // that the range check holds.
        const double a = ang < 0 ? ang + 360 : ang;
        EXPECT_GE(a, 120 - 1e-3);
        EXPECT_LE(a, 180 + 1e-3);
        if (distance(v, start) < 1e-3) ++atStart;
        if (distance(v, end) < 1e-3) ++atEnd;
    }
    // Counts of exactly one mean that the corners are present and that their vertices are shared
    // between triangles, not repeated.
    EXPECT_EQ(atCentre, 1);
    EXPECT_EQ(atStart, 1);
    EXPECT_EQ(atEnd, 1);
}

TEST(RenderShapes, SixSharpWedgesTileTheDiscEdgeToEdge) {
    const Point c{300, 300};
    const float r = 110;
    double total = 0;
    std::vector<std::vector<Point>> loops(6);
    for (int k = 0; k < 6; ++k) {
        // Laid out the way a plate is: slot k runs from -60k down to -60(k+1).
        const PieWedge w{c, r, -60.0f * float(k + 1), 60, 0};
        Mesh m;
        pieWedge(m, w, kRed);
        const Areas a = areas(m);
        EXPECT_EQ(a.clockwise, 0);
        total += a.absSum;
        pieWedgeBoundary(loops[k], w);
    }
    // Neighbours share their cut edge point for point, so a rasteriser leaves
    // no crack between them.
    for (int k = 0; k < 6; ++k) {
        const std::vector<Point>& mine = loops[k];
        const std::vector<Point>& next = loops[(k + 1) % 6];
        ASSERT_GE(mine.size(), 3u);
        EXPECT_EQ(mine[0], c);
        // Wedge k starts (lowest angle) where wedge k+1 ends.
        EXPECT_EQ(mine[1], next.back()) << "wedge " << k;
    }
    // The union is the disc up to the chords' error.
    Mesh disc;
    circle(disc, c, r, kRed);
    const double discArea = kPi * r * r;
    // Circumference times the largest gap is an upper limit for what the chords can lose all
    // round, so it holds for the wedges and for the circle whatever number of chords each uses.
    const double chordLoss = 2 * kPi * r * Tessellation{}.maxError;
    EXPECT_NEAR(total, discArea, chordLoss);
    EXPECT_NEAR(total, areas(disc).absSum, chordLoss);
}

TEST(RenderShapes, FilletKeepsEveryPointInsideTheSectorAndAwayFromItsCorners) {
    const Point c{0, 0};
    const float r = 100, f = 10;
    const PieWedge w{c, r, 0, 60, f};
    std::vector<Point> loop;
    pieWedgeBoundary(loop, w);
    ASSERT_GT(loop.size(), 10u);
    // The sharp positions that the fillets are meant to round away, including the tip at the
    // centre.
    const Point corners[3] = {c, polarPoint(c, r, 0), polarPoint(c, r, 60)};
    for (const Point& p : loop) {
        EXPECT_LE(distance(p, c), r + 1e-3);
        const double ang = std::atan2(-p.y, p.x) * 180 / kPi;
        EXPECT_GE(ang, -1e-3);
        EXPECT_LE(ang, 60 + 1e-3);
        // With f = 10 the fillet passes about 4.5 from each outer corner and 10 from the centre,
        // since f / sin(30) - f = f. Requiring 3 leaves room for chords yet fails if any corner
        // stays sharp.
        for (const Point& k : corners) EXPECT_GT(distance(p, k), 0.3 * f);
    }
}

TEST(RenderShapes, OversizedFilletShrinksToFitAndStillDrawsAValidWedge) {
    // A fillet as large as the radius, an absurdly large one, one on a sweep past the half turn,
    // and one in a wedge so narrow that the angle sets the limit.
    for (const PieWedge& w : {PieWedge{{50, 50}, 40, 0, 60, 40}, PieWedge{{50, 50}, 40, 0, 60, 1e9f},
                              PieWedge{{50, 50}, 40, 0, 300, 40}, PieWedge{{50, 50}, 40, 0, 5, 10}}) {
        const float f = effectiveFillet(w);
        EXPECT_GT(f, 0);
        // A circle touching both the cut edge and the arc needs f <= r - f, so half the radius is
        // the ceiling for any sweep. Narrow wedges end up well below it: at 60 degrees the two
        // fillets meet at r / 3.
        EXPECT_LT(f, w.radius / 2 + 1e-3);
        Mesh m;
        pieWedge(m, w, kRed);
        const Areas a = areas(m);
        EXPECT_GT(a.absSum, 0);
        EXPECT_EQ(a.clockwise, 0);
        // No tolerance is needed, since chords and fillets can only take area away from the exact
        // sector.
        EXPECT_LE(a.absSum, w.radius * w.radius * rad(w.sweep) / 2);
        for (const Vertex& v : m.vertices) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
            EXPECT_LE(distance(v, w.centre), w.radius + 1e-3);
        }
    }
}

TEST(RenderShapes, DegenerateWedgesDrawNothing) {
    const float nan = std::nanf("");
    // Zero and negative radius, zero sweep, then NaN in turn as radius, start, centre and fillet.
    // A NaN fails every comparison, so a check written as "radius <= 0" alone would let it
    // through.
    for (const PieWedge& w : {PieWedge{{0, 0}, 0, 0, 60, 0}, PieWedge{{0, 0}, -5, 0, 60, 0},
                              PieWedge{{0, 0}, 50, 0, 0, 0}, PieWedge{{0, 0}, nan, 0, 60, 0},
                              PieWedge{{0, 0}, 50, nan, 60, 0}, PieWedge{{nan, 0}, 50, 0, 60, 0},
                              PieWedge{{0, 0}, 50, 0, 60, nan}}) {
        Mesh m;
        pieWedge(m, w, kRed);
        EXPECT_TRUE(m.empty());
        // The vertices are checked as well as the mesh, so a rejected wedge can't leave unused
        // vertices behind.
        EXPECT_TRUE(m.vertices.empty());
    }
}

TEST(RenderShapes, FullTurnWedgeIsADiscAndIgnoresTheFillet) {
    Mesh m;
    pieWedge(m, {{0, 0}, 50, 30, 360, 10}, kRed, kFine);
    // The allowance is about 3.1, while two outer fillets of 10 would remove about 62, so applying
    // the fillet to a full turn would fail this.
    EXPECT_NEAR(areas(m).absSum, kPi * 2500, 2 * kPi * 50 * kFine.maxError);
}

// ------------------------------------------------------------------ rings

struct RingCase {
    float inner, outer, start, sweep, fillet;
};

class RingWedgeAreaTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingWedgeAreaTest, AreaMatchesTheFilletedRingSector) {
    const RingCase c = GetParam();
    const RingWedge w{{200, 200}, c.inner, c.outer, c.start, c.sweep, c.fillet};
    Mesh m;
    ringWedge(m, w, kRed, kFine);
    const double sweep = rad(std::fabs(c.sweep));
    const double f = effectiveFillet(w);
    EXPECT_NEAR(f, c.fillet, 1e-4);
    double expected = sweep / 2 * (double(c.outer) * c.outer - double(c.inner) * c.inner);
    // A ring sector has four corners, two on each arc, and none at the centre. That is why, unlike
    // for the pie wedge, no term depends on the sweep being under a half turn.
    if (f > 0) expected -= 2 * outerFilletLoss(c.outer, f) + 2 * innerFilletLoss(c.inner, f);
    const Areas a = areas(m);
    EXPECT_NEAR(a.absSum, expected, expected * 1e-3);
    EXPECT_EQ(a.clockwise, 0);
    std::vector<Point> loop;
    ringWedgeBoundary(loop, w, kFine);
    EXPECT_NEAR(a.absSum, loopArea(loop), expected * 1e-6);
    for (const Vertex& v : m.vertices) {
        // The inner limit has more slack because chords of the inner arc dip towards the centre by
        // up to the tolerance, while chords of the outer arc stay inside its circle.
        EXPECT_GE(distance(v, w.centre), c.inner - 0.02);
        EXPECT_LE(distance(v, w.centre), c.outer + 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RingWedgeAreaTest,
                         ::testing::Values(RingCase{60, 100, 0, 60, 0}, RingCase{60, 100, 0, 60, 8},
                                           RingCase{20, 100, 100, -60, 5}, RingCase{70, 90, 0, 200, 6},
                                           RingCase{40, 100, 0, 330, 12}));

TEST(RenderShapes, SharpRingWedgeHasItsFourCornersExactly) {
    const Point c{0, 0};
    const RingWedge w{c, 50, 80, 0, 60, 0};
    Mesh m;
    ringWedge(m, w, kRed);
    for (const Point& k : {polarPoint(c, 50, 0), polarPoint(c, 80, 0), polarPoint(c, 50, 60), polarPoint(c, 80, 60)}) {
        const bool found = std::any_of(m.vertices.begin(), m.vertices.end(),
                                       [&](const Vertex& v) { return distance(v, k) < 1e-4; });
        EXPECT_TRUE(found) << k.x << "," << k.y;
    }
    // Beyond having the corners, a sharp ring wedge places no vertex in the middle of the band:
    // each lies on one arc or the other.
    for (const Vertex& v : m.vertices) {
        const double d = distance(v, c);
        EXPECT_TRUE(std::fabs(d - 50) < 1e-3 || std::fabs(d - 80) < 1e-3) << d;
    }
}

TEST(RenderShapes, RingWithoutInnerRadiusIsAPieWedgeAndFullRingIsAnAnnulus) {
    Mesh ring, pie;
    // An inner radius of 0 has to give the pie wedge's area, rounded tip included, not a ring
    // sector with a vanishing hole.
    ringWedge(ring, {{10, 10}, 0, 70, 20, 60, 7}, kRed);
    pieWedge(pie, {{10, 10}, 70, 20, 60, 7}, kRed);
    EXPECT_NEAR(areas(ring).absSum, areas(pie).absSum, 1e-6);

    Mesh full;
    ringWedge(full, {{0, 0}, 30, 50, 0, 360, 5}, kRed, kFine);
    // Both circles lose or gain area through their chords, so the bound uses the sum of the radii,
    // 30 + 50. The fillet of 5 has no corners to act on in a full ring.
    EXPECT_NEAR(areas(full).absSum, kPi * (2500 - 900), 2 * kPi * 80 * kFine.maxError);
    EXPECT_EQ(areas(full).clockwise, 0);

    Mesh inverted;
    // An inner radius larger than the outer one draws nothing; the two are not swapped.
    ringWedge(inverted, {{0, 0}, 60, 50, 0, 60, 0}, kRed);
    EXPECT_TRUE(inverted.empty());
}

TEST(RenderShapes, OversizedRingFilletShrinksToHalfTheBand) {
    const RingWedge w{{0, 0}, 60, 80, 0, 60, 50};
    // The band is 20 wide and each cut edge has one fillet from the inner arc and one from the
    // outer. At 10 they touch at radius 70, since 60 + 10 = 80 - 10, and nothing larger fits.
    EXPECT_NEAR(effectiveFillet(w), 10, 1e-3);
    Mesh m;
    ringWedge(m, w, kRed);
    EXPECT_GT(areas(m).absSum, 0);
    EXPECT_EQ(areas(m).clockwise, 0);
}

// ------------------------------------------------------------ thick lines

std::vector<LinePoint> line(std::initializer_list<Point> pts, Rgba c = {255, 255, 255, 255}) {
    std::vector<LinePoint> out;
    for (const Point& p : pts) out.push_back({p, c});
    return out;
}

TEST(RenderShapes, LineOfOnePointOrOfRepeatsOfOnePointDrawsNothing) {
    // One point, one point repeated, and no points at all. None of them has a direction to follow,
    // and not even a round dot is expected, whether the path is open or closed.
    for (const auto& pts : {line({{5, 5}}), line({{5, 5}, {5, 5}, {5, 5}}), line({})}) {
        Mesh m;
        polyline(m, pts, 20);
        EXPECT_TRUE(m.empty());
        polyline(m, pts, 20, {}, true);
        EXPECT_TRUE(m.empty());
    }
    Mesh m;
    polyline(m, line({{0, 0}, {100, 0}}), 0);
    EXPECT_TRUE(m.empty()) << "no thickness, no line";
}

TEST(RenderShapes, LineVerticesStayWithinHalfTheThicknessOfThePath) {
    const float t = 21.6f;
    const std::vector<std::vector<LinePoint>> paths = {
        line({{0, 0}, {270, 0}}),
        line({{0, 0}, {270, 0}, {270, 270}, {0, 270}}),                 // right angles
        line({{0, 0}, {300, 0}, {0, 40}}),                              // very sharp turn
        line({{0, 0}, {200, 0}, {50, 0}}),                              // straight back
        line({{0, 0}, {30, 200}, {60, 0}, {90, 200}, {120, 0}}),        // zig-zag
        line({{10, 10}, {500, 700}}),                                   // long slant
        line({{0, 0}, {5, 0}, {5, 5}, {10, 5}}),                        // shorter than thick
    };
    for (std::size_t k = 0; k < paths.size(); ++k) {
        for (bool closed : {false, true}) {
            Mesh m;
            polyline(m, paths[k], t, {}, closed);
            ASSERT_FALSE(m.empty()) << "path " << k;
            const auto& p = paths[k];
            // With two points the closing segment would retrace the only one, so it is counted
            // just for longer paths. The modulo below then joins the last point to the first.
            const std::size_t segs = closed && p.size() > 2 ? p.size() : p.size() - 1;
            for (const Vertex& v : m.vertices) {
                double nearest = 1e30;
                for (std::size_t s = 0; s < segs; ++s)
                    nearest = std::min(nearest, distanceToSegment({v.x, v.y}, p[s].p, p[(s + 1) % p.size()].p));
                // This rules out pointed joins. At the very sharp turn the path bends back to
                // within 7.6 degrees of itself, where a mitre would reach about 163 pixels instead
                // of 10.8.
                EXPECT_LE(nearest, t / 2 + 1e-3) << "path " << k << (closed ? " closed" : "");
            }
        }
    }
}

// The area a rounded stroke covers: its length times its width, plus the two
// round caps, plus for each join the round outer sector less what the two
// segments share on the inner side.
double strokeArea(const std::vector<Point>& pts, double hw, bool closed) {
    const std::size_t n = pts.size();
    const std::size_t segs = closed ? n : n - 1;
    double len = 0;
    for (std::size_t s = 0; s < segs; ++s) len += distance(pts[s], pts[(s + 1) % n]);
    // The two half-circle caps of an open path make one full circle; a closed path has none.
    double area = 2 * hw * len + (closed ? 0 : kPi * hw * hw);
    for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero when a
        // closed path starts at point 0.
        const Point a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        // theta is the turning angle, 0 for straight on. atan2 of the cross and dot products needs
        // no unit vectors, since both scale by the same lengths.
        const double theta = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
        // For a right angle with hw = 10 the outer sector adds 78.5 and the shared inner part
        // takes 100, so the join changes the area by -21.5.
        area += hw * hw * (theta / 2 - std::tan(theta / 2));
    }
    return area;
}

TEST(RenderShapes, LineAreaIsThatOfARoundedStrokeWithoutDoubleCover) {
    const double hw = 10;
    const std::vector<std::pair<std::vector<Point>, bool>> cases = {
        {{{0, 0}, {200, 0}}, false},
        {{{0, 0}, {200, 0}, {200, 150}}, false},
        {{{0, 0}, {200, 0}, {100, 60}}, false},
        {{{0, 0}, {200, 0}, {230, 40}, {400, 40}}, false},
        {{{0, 0}, {200, 0}, {200, 200}, {0, 200}}, true},
    };
    for (const auto& [pts, closed] : cases) {
        std::vector<LinePoint> lp;
        for (const Point& p : pts) lp.push_back({p, kRed});
        Mesh m;
        polyline(m, lp, float(2 * hw), kFine, closed);
        const double expected = strokeArea(pts, hw, closed);
        // The tolerance is finer than the overlap it looks for. The path with one right angle has
        // an expected area of about 7293, allowing 15, while covering its inner corner twice would
        // add 100.
        EXPECT_NEAR(areas(m).absSum, expected, expected * 2e-3) << pts.size() << " points";
    }
}

TEST(RenderShapes, LineColoursFollowThePointsAndBlendAlongSegments) {
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 128};
    const std::vector<LinePoint> pts = {{{0, 0}, red}, {{100, 0}, blue}, {{300, 0}, green}};
    Mesh m;
    polyline(m, pts, 16);
    // The reference colour at a given x. Past either end, where the round caps are, the end
    // point's colour holds; between points all four channels blend linearly, so at x = 200 green
    // and blue are 127.5 and alpha is 191.5.
    auto expectedAt = [&](double x) {
        auto mix = [](Rgba a, Rgba b, double t) {
            auto ch = [t](uint8_t u, uint8_t v) { return u + (double(v) - u) * t; };
            return std::array<double, 4>{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
        };
        if (x <= 0) return mix(red, red, 0);
        if (x <= 100) return mix(red, blue, x / 100);
        if (x <= 300) return mix(blue, green, (x - 100) / 200);
        return mix(green, green, 0);
    };
    for (const Vertex& v : m.vertices) {
        const auto e = expectedAt(v.x);
        // Channels are whole bytes while the reference is fractional, so one unit of rounding is
        // allowed.
        EXPECT_NEAR(v.r, e[0], 1.01) << v.x;
        EXPECT_NEAR(v.g, e[1], 1.01) << v.x;
        EXPECT_NEAR(v.b, e[2], 1.01) << v.x;
        EXPECT_NEAR(v.a, e[3], 1.01) << v.x;
    }

    // A long slanted segment is cut into pieces; the pieces' colours step
    // evenly from one end's to the other's.
    Mesh slant;
    polyline(slant, std::vector<LinePoint>{{{0, 0}, red}, {{400, 400}, blue}}, 20);
    int between = 0;
    for (const Vertex& v : slant.vertices) {
        // Moving across a 45 degree line leaves x + y unchanged, so both sides of the stroke share
        // one t. The clamp covers the caps, which reach past the ends.
        const double t = std::clamp((double(v.x) + v.y) / 800, 0.0, 1.0);
        EXPECT_NEAR(v.r, 255 * (1 - t), 3) << v.x << "," << v.y;
        EXPECT_NEAR(v.b, 255 * t, 3);
        if (v.r > 5 && v.b > 5) ++between;
    }
    // An uncut segment would have vertices only around its ends, where red or blue is close to
    // zero. Vertices holding both colours show that it was divided along its length.
    EXPECT_GT(between, 4);
}

TEST(RenderShapes, SlantedLinesAreCutSoTrianglesFillTheirBoundingBoxes) {
    Mesh m;
    polyline(m, line({{0, 0}, {600, 800}}), 20);
    const Areas a = areas(m);
    // Left as two long triangles, this stroke would have boxes of about 616 by 800 each, nearly 50
    // times the area it covers. The limit of 6 can be met only by cutting it into short pieces.
    EXPECT_LT(a.bboxSum, 6 * a.absSum);
}

// ---------------------------------------------------------- discs, panels

TEST(RenderShapes, EllipseAndCircleCoverTheirAreaInWellFilledTriangles) {
    for (auto [rx, ry] : {std::pair{100.0f, 100.0f}, std::pair{300.0f, 40.0f}, std::pair{3.0f, 3.0f}}) {
        Mesh m;
        ellipse(m, {500, 500}, rx, ry, kRed, kFine);
        const Areas a = areas(m);
        const double expected = kPi * rx * ry;
        // The larger radius gives a circle whose perimeter is no shorter than the ellipse's, so
        // the chord bound holds for flat ellipses too.
        EXPECT_NEAR(a.absSum, expected, 2 * kPi * std::max(rx, ry) * kFine.maxError);
        EXPECT_EQ(a.clockwise, 0);
        // Zig-zag strips, not a fan: each triangle fills a good part of its
        // bounding box, which is what a software rasteriser walks.
        EXPECT_LT(a.bboxSum, 2.6 * a.absSum) << rx << "x" << ry;
    }
}

TEST(RenderShapes, RoundedRectangleAreaAndClamping) {
    struct Case {
        Rect r;
        float radius;
        double expected;
    };
    // Four rounded corners together lose (4 - pi) * radius^2, about 343 for radius 20. A radius of
    // 500 is cut to half the shorter side, 50, leaving a 100 by 100 square with two half discs; a
    // negative one counts as 0.
    const Case cases[] = {
        {{10, 20, 200, 100}, 0, 200.0 * 100},
        {{10, 20, 200, 100}, 20, 200.0 * 100 - (4 - kPi) * 400},
        {{0, 0, 200, 100}, 500, 100.0 * 100 + kPi * 50 * 50},  // a stadium
        {{0, 0, 200, 100}, -5, 200.0 * 100},
    };
    for (const Case& c : cases) {
        Mesh m;
        roundedRect(m, c.r, c.radius, kRed, kFine);
        const Areas a = areas(m);
        EXPECT_NEAR(a.absSum, c.expected, c.expected * 1e-3) << c.radius;
        EXPECT_EQ(a.clockwise, 0);
    }
    Mesh plain;
    roundedRect(plain, {0, 0, 50, 30}, 0, kRed);
    EXPECT_EQ(plain.triangleCount(), 2u) << "a plain rectangle is two triangles";
    Mesh none;
    // No width and a negative height both draw nothing. They go into the same mesh, so one check
    // covers both.
    roundedRect(none, {0, 0, 0, 30}, 4, kRed);
    roundedRect(none, {0, 0, 30, -1}, 4, kRed);
    EXPECT_TRUE(none.empty());
}

TEST(RenderShapes, OutlinesCoverTheBandAroundTheEdge) {
    Mesh ring;
    ellipseOutline(ring, {0, 0}, 100, 100, 10, kRed, kFine);
    // The thickness is centred on the edge: 10 around radius 100 covers 95 to 105.
    EXPECT_NEAR(areas(ring).absSum, kPi * (105.0 * 105 - 95.0 * 95), 2);
    EXPECT_EQ(areas(ring).clockwise, 0);

    Mesh box;
    roundedRectOutline(box, {0, 0, 200, 100}, 20, 10, kRed, kFine);
    // Moving the edge out by 5 enlarges both sides by 10 and the corner radius from 20 to 25;
    // moving it in shrinks them to 190 by 90 and 15. The difference is about 5657.
    const double outer = 210.0 * 110 - (4 - kPi) * 25 * 25;
    const double inner = 190.0 * 90 - (4 - kPi) * 15 * 15;
    EXPECT_NEAR(areas(box).absSum, outer - inner, 2);

    Mesh sharpBox;
    roundedRectOutline(sharpBox, {0, 0, 200, 100}, 0, 10, kRed);
    // Square corners stay square on the outside. Rounding them with a radius of 5 would lose about
    // 21, far more than the tolerance.
    EXPECT_NEAR(areas(sharpBox).absSum, 210.0 * 110 - 190.0 * 90, 1e-2);

    Mesh wedge;
    pieWedgeOutline(wedge, {{0, 0}, 100, 0, 60, 8}, 4, kRed);
    EXPECT_FALSE(wedge.empty());
    std::vector<Point> loop;
    // Uses the default tolerance, as the outline above does, so distances are measured from the
    // same chords the stroke follows. Half of the thickness of 4 is the limit.
    pieWedgeBoundary(loop, {{0, 0}, 100, 0, 60, 8});
    for (const Vertex& v : wedge.vertices) {
        double nearest = 1e30;
        for (std::size_t i = 0; i < loop.size(); ++i)
            nearest = std::min(nearest, distanceToSegment({v.x, v.y}, loop[i], loop[(i + 1) % loop.size()]));
        EXPECT_LE(nearest, 2 + 1e-3);
    }
}

TEST(RenderShapes, ConvexPolygonAndTransformOnlyTouchNewVertices) {
    Mesh m;
    circle(m, {0, 0}, 10, kRed);
    const std::size_t before = m.vertices.size();
    // A copy, not a reference, because adding the polygon may move the vertex storage.
    const Vertex first = m.vertices.front();
    const Point tri[] = {{0, 0}, {10, 0}, {0, 10}};
    convexPolygon(m, tri, kRed);
    ASSERT_EQ(m.vertices.size(), before + 3);
    // Transforms from index `before` to the end. The matrix doubles and then shifts by (100, 50),
    // so (10, 0) becomes x = 120 and (0, 10) becomes y = 70, while the circle in front stays put.
    transformVertices(m, before, {2, 0, 0, 2, 100, 50});
    EXPECT_EQ(m.vertices.front().x, first.x);
    EXPECT_EQ(m.vertices.front().y, first.y);
    EXPECT_FLOAT_EQ(m.vertices[before + 1].x, 120);
    EXPECT_FLOAT_EQ(m.vertices[before + 2].y, 70);
}

// ------------------------------------------------------------ pixel spans

// How many times each pixel of a w x h grid is covered by the mesh's triangles.
std::vector<int> coverage(const Mesh& m, int w, int h) {
    std::vector<int> count(std::size_t(w) * h, 0);
    SpanBuilder spans;
    spans.setAntialias(false);  // the sharp rule, which inner edges keep in smooth batches too
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        spans.begin(w, h);  // one triangle a batch, so nothing is joined
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        spans.addTriangle({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
        // Spans are half-open, from x0 up to but not including x1, so runs that meet at the same x
        // don't count a pixel twice.
        for (const Span& s : spans.spans())
            for (int x = s.x0; x < s.x1; ++x) ++count[std::size_t(s.y) * w + x];
    }
    return count;
}

TEST(RenderSpans, TrianglesSharingEdgesCoverEachPixelExactlyOnce) {
    // Off-grid centres and every kind of shared edge: wedges meeting wedges,
    // zig-zag strips, ring strips, rounded panels.
    Mesh m;
    for (int k = 0; k < 6; ++k) pieWedge(m, {{100.37f, 99.81f}, 80, 13.0f + 60.0f * k, 60, 0}, kRed);
    for (int k = 0; k < 6; ++k) pieWedge(m, {{300.5f, 100.25f}, 70, 60.0f * k, 60, 9}, kRed);
    ringWedge(m, {{100.2f, 300.7f}, 40, 90, 0, 360, 0}, kRed);
    roundedRect(m, {210.3f, 220.6f, 170.2f, 150.9f}, 33, kRed);
    const int w = 400, h = 400;
    const std::vector<int> count = coverage(m, w, h);
    int twice = 0, covered = 0;
    for (int c : count) {
        twice += c > 1;
        covered += c > 0;
    }
    // Together with the area check this proves "exactly once": no pixel is hit twice, and the
    // total leaves no room for many unhit ones. It relies on the four shapes lying apart from each
    // other.
    EXPECT_EQ(twice, 0);
    // And the covered pixels add up to the shapes' area.
    const double area = areas(m).absSum;
    EXPECT_NEAR(covered, area, area * 0.01);
}

TEST(RenderSpans, ClipsToTheTargetAndJoinsRunsOfARow) {
    SpanBuilder spans;
    spans.begin(100, 50);
    // Two triangles making one rectangle that sticks out on every side.
    spans.addTriangle({-20, -10}, {130, -10}, {130, 70});
    spans.addTriangle({-20, -10}, {130, 70}, {-20, 70});
    ASSERT_EQ(spans.spans().size(), 50u) << "one run a row";
    for (const Span& s : spans.spans()) {
        EXPECT_EQ(s.x0, 0);
        EXPECT_EQ(s.x1, 100);
    }
    // The rectangle spans -20..130 by -10..70 and is cut to the 100 by 50 target. In each row the
    // two triangles' runs meet at the diagonal and must be joined into one.
    EXPECT_EQ(spans.pixelCount(), 5000u);

    for (bool smooth : {false, true}) {
        spans.setAntialias(smooth);
        spans.begin(100, 50);
        spans.addTriangle({10, 10}, {20, 10}, {15, 10});  // no height
        // The NaN vertex must drop the whole triangle, in smooth mode as well as sharp, before any
        // coordinate is turned into a pixel index.
        spans.addTriangle({std::nanf(""), 0}, {10, 10}, {0, 10});
        EXPECT_TRUE(spans.spans().empty()) << "smooth " << smooth;
        spans.begin(100, 50);
        spans.addTriangle({0, 0}, {0.4f, 0}, {0.4f, 0.4f});  // misses every pixel centre
        if (!smooth) {
            EXPECT_TRUE(spans.spans().empty());
        } else {
            // Smooth, it shows as the little it covers: 0.08 of one pixel.
            ASSERT_EQ(spans.pixelCount(), 1u);
            // Half of 0.4 * 0.4 is 0.08, or 20.4 out of 255; the extra 1 allows for rounding up.
            EXPECT_LE(spans.coverageSum(), std::uint64_t(0.08 * 255 + 1));
            EXPECT_GT(spans.coverageSum(), 0u);
        }
    }
}

TEST(RenderSpans, SmoothBatchesFadeOutlinesAndKeepInnerEdgesSharp) {
    // The shapes of the exactly-once test, each shape one batch, smooth: no
    // pixel is covered more than whole, even where neighbouring wedges meet
    // along outlines of their own; the covered shares add up to the shapes'
    // area; and the outlines fade: partly covered pixels are few.
    struct Shape {
        const char* what;
        Mesh mesh;
    };
    std::vector<Shape> shapes(4);
    shapes[0].what = "six sharp wedges";
    for (int k = 0; k < 6; ++k) pieWedge(shapes[0].mesh, {{100.37f, 99.81f}, 80, 13.0f + 60.0f * k, 60, 0}, kRed);
    shapes[1].what = "six filleted wedges";
    for (int k = 0; k < 6; ++k) pieWedge(shapes[1].mesh, {{300.5f, 100.25f}, 70, 60.0f * k, 60, 9}, kRed);
    shapes[2].what = "a ring";
    ringWedge(shapes[2].mesh, {{100.2f, 300.7f}, 40, 90, 0, 360, 0}, kRed);
    shapes[3].what = "a rounded panel";
    roundedRect(shapes[3].mesh, {210.3f, 220.6f, 170.2f, 150.9f}, 33, kRed);
    const int w = 400, h = 400;
    for (const Shape& shape : shapes) {
        std::vector<int> cover(std::size_t(w) * h, 0);
        SpanBuilder spans;
        ASSERT_TRUE(spans.antialias()) << "smooth is the default";
        // begin is called once for the whole shape, unlike in coverage(), because the builder can
        // tell inner edges from outlines only when it has all the triangles in one batch.
        spans.begin(w, h);
        const Mesh& m = shape.mesh;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vertex& a = m.vertices[m.indices[i]];
            const Vertex& b = m.vertices[m.indices[i + 1]];
            const Vertex& c = m.vertices[m.indices[i + 2]];
            spans.addTriangle({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
        }
        int partial = 0;
        for (const Span& s : spans.spans())
            for (int x = s.x0; x < s.x1; ++x) {
                // Coverage runs to 255 for a whole pixel. Shares from several spans are added, so
                // neighbouring wedges that each cover part of a pixel must come to no more than
                // 255.
                cover[std::size_t(s.y) * w + x] += s.coverage;
                partial += s.coverage < 255;
            }
        int most = 0;
        double sum = 0;
        for (int c : cover) {
            most = std::max(most, c);
            sum += c / 255.0;
        }
        EXPECT_LE(most, 255) << shape.what;
        const double area = areas(m).absSum;
        EXPECT_NEAR(sum, area, area * 0.003) << shape.what;
        // Some pixels fade, but only along outlines: far fewer than the area.
        EXPECT_GT(partial, 50) << shape.what;
        EXPECT_LT(partial, area * 0.1) << shape.what;
    }
}

TEST(RenderSpans, SmoothShapesMeetingAlongAnOutlineLeaveNoSeam) {
    // Two panels of one colour side by side, whose shared side is not made of
    // the same points (as neighbouring shapes seldom are): where they meet,
    // the pixels are covered whole, as inside either.
    for (float gap : {0.0f, 1e-4f, 3e-3f}) {
        SpanBuilder spans;
        spans.begin(200, 100);
        // The shared side at 60.55 cuts through pixel 60, giving about 0.55 of it to the left
        // panel and 0.45 to the right. The two shares have to add up to a full pixel.
        const float x0 = 10.3f, mid = 60.55f, x1 = 120.2f, y0 = 10.4f, y1 = 70.7f;
        spans.addTriangle({x0, y0}, {mid, y0}, {mid, y1});
        spans.addTriangle({x0, y0}, {mid, y1}, {x0, y1});
        // The right panel's side is shifted by gap and starts and ends at slightly different
        // heights, so its points don't match the left panel's and the edges can't be paired by
        // equality.
        spans.addTriangle({mid + gap, y0 + 0.01f}, {x1, y0}, {x1, y1});
        spans.addTriangle({mid + gap, y0 + 0.01f}, {x1, y1}, {mid + gap, y1 - 0.02f});
        std::vector<int> cover(200 * 100, 0);
        for (const Span& sp : spans.spans())
            for (int x = sp.x0; x < sp.x1; ++x) cover[std::size_t(sp.y) * 200 + x] += sp.coverage;
        // Looks only at rows away from the panels' top and bottom and at columns on both sides of
        // the joint. The widest gap, 0.003, costs under one unit of 255, so 253 is still within
        // reach.
        for (int y = 20; y < 60; ++y)
            for (int x = 55; x < 66; ++x) EXPECT_GE(cover[std::size_t(y) * 200 + x], 253) << "gap " << gap << " at " << x << ", " << y;
    }
}

TEST(RenderSpans, AKeptBoxGivesTheWholeDrawingsRunsInsideItAndNothingElse) {
    // Smooth shapes that cross the box on every side, edges in both
    // directions, many cut by the box: inside it every pixel is the very
    // coverage the whole batch gives; outside it nothing is made. Kept
    // batches too: drawn again and again in one box or another, and beside
    // a twin that differs by a third of a pixel at one vertex, and more
    // batches than a small store holds at once.
    Mesh m;
    for (int k = 0; k < 6; ++k) pieWedge(m, {{150.37f, 120.81f}, 95, 13.0f + 60.0f * k, 60, 7}, kRed);
    ringWedge(m, {{60.2f, 210.7f}, 30, 75, 20, 300, 5}, kRed);
    roundedRect(m, {-20.3f, 30.6f, 320.2f, 40.9f}, 15, kRed);
    // One long sliver from the lower left to the upper right, so a single triangle crosses several
    // of the boxes at a slant.
    m.vertices.push_back({3.1f, 290.4f, kRed.r, kRed.g, kRed.b, kRed.a});
    m.vertices.push_back({297.7f, 1.2f, kRed.r, kRed.g, kRed.b, kRed.a});
    m.vertices.push_back({280.9f, 12.6f, kRed.r, kRed.g, kRed.b, kRed.a});
    const uint32_t n = uint32_t(m.vertices.size());
    m.indices.insert(m.indices.end(), {n - 3, n - 2, n - 1});
    std::vector<Mesh> meshes(5, m);
    // Moves only the last vertex of the sliver. A kept batch that was matched without comparing
    // every vertex would return the other mesh's runs.
    meshes[1].vertices[n - 1].x += 0.3f;
    for (int k = 2; k < 5; ++k)
        for (Vertex& v : meshes[std::size_t(k)].vertices) v.y += float(k);
    const int w = 300, h = 300;
    // Adds a mesh to the batch and sums its coverage per pixel. The caller must have called begin,
    // and keepOnly if wanted, beforehand.
    auto draw = [&](SpanBuilder& spans, const Mesh& mesh) {
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vertex& a = mesh.vertices[mesh.indices[i]];
            const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
            const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
            spans.addTriangle({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
        }
        std::vector<int> cover(std::size_t(w) * h, 0);
        for (const Span& s : spans.spans())
            for (int x = s.x0; x < s.x1; ++x) cover[std::size_t(s.y) * w + x] += s.coverage;
        return cover;
    };
    std::vector<std::vector<int>> full;
    for (const Mesh& mesh : meshes) {
        // The reference comes from a fresh builder for each mesh, with neither a box nor kept
        // batches, so nothing can carry over into it.
        SpanBuilder whole;
        whole.begin(w, h);
        full.push_back(draw(whole, mesh));
    }
    // If the twin drew the same pixels, mixing up the two batches would go unnoticed below.
    ASSERT_NE(full[0], full[1]) << "the twin shows";
    struct Box {
        int x0, y0, x1, y1;
    };
    // A middle box, the whole target, a tiny one near the wedges' centre, a strip at the right
    // edge, one reaching outside the target, and one without any width.
    const Box boxes[] = {{60, 40, 200, 190},  {0, 0, 300, 300},  {147, 118, 153, 124},
                         {250, 0, 300, 300}, {-10, 280, 40, 320}, {100, 100, 100, 160}};
    // Keeping none, all, and two or three batches at a time.
    for (const std::size_t keep : {std::size_t(0), std::size_t(1) << 20, std::size_t(100000)}) {
        SpanBuilder kept;
        kept.keepRepeats(keep);
        for (int round = 0; round < 3; ++round)
            for (const Box box : boxes)
                for (std::size_t t = 0; t < meshes.size(); ++t) {
                    kept.begin(w, h);
                    kept.keepOnly(box.x0, box.y0, box.x1, box.y1);
                    const std::vector<int> part = draw(kept, meshes[t]);
                    int wrong = 0, inside = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                            const std::size_t i = std::size_t(y) * w + x;
                            // Compared exactly, with no tolerance: clipping and reuse may change
                            // the work done but not one unit of coverage.
                            wrong += part[i] != (in ? full[t][i] : 0);
                            inside += in && full[t][i] > 0 && full[t][i] < 255;
                        }
                    EXPECT_EQ(wrong, 0) << "box " << box.x0 << "," << box.y0 << " - " << box.x1 << "," << box.y1
                                        << ", batch " << t << ", keeping " << keep << ", round " << round;
                    // Boxes 6 pixels wide or empty may hold no partly covered pixel, so only the
                    // wider ones are asked for some. This shows that the comparison really met
                    // smooth edges.
                    if (box.x1 - box.x0 > 40) {
                        EXPECT_GT(inside, 0) << "the box crosses smooth edges";
                    }
                }
        if (keep) {
            EXPECT_GT(kept.keptBytes(), 0u) << "batches drawn again are kept, keeping " << keep;
            // keep is a size in bytes, and the store may exceed it by a quarter: 125000 for a
            // request of 100000.
            EXPECT_LE(kept.keptBytes(), keep + keep / 4) << "within about what was asked";
        }
    }
}

// --------------------------------------------------------------- draw list

TEST(RenderDrawList, MeshesBetweenOtherCommandsKeepTheirOwnIndexRanges) {
    DrawList list;
    circle(list.mesh(), {0, 0}, 10, kRed);
    // Taken between the two shapes; the rectangle adds 6 more indices for its two triangles, hence
    // afterFirst + 6 below.
    const uint32_t afterFirst = uint32_t(list.geometry().indices.size());
    roundedRect(list.mesh(), {0, 0, 5, 5}, 0, kRed);
    list.addText({"天 1", 10, 10, 40, kRed});
    PictureDraw customer;
    customer.name = "customer_0";
    customer.dest = {0, 0, 100, 200};
    list.addPicture(customer);
    roundedRect(list.mesh(), {0, 0, 5, 5}, 0, kRed);

    const auto& cmds = list.commands();
    ASSERT_EQ(cmds.size(), 4u) << "back-to-back meshes merge";
    EXPECT_EQ(cmds[0].kind, DrawList::Kind::Mesh);
    EXPECT_EQ(cmds[0].indexBegin, 0u);
    // The first mesh command ends where the second rectangle begins, although the text and the
    // picture were added in between, since those put no indices into the shared geometry.
    EXPECT_EQ(list.indexEnd(0), afterFirst + 6);
    EXPECT_EQ(cmds[1].kind, DrawList::Kind::Text);
    EXPECT_EQ(list.texts()[cmds[1].item].text, "天 1");
    EXPECT_EQ(cmds[2].kind, DrawList::Kind::Picture);
    EXPECT_EQ(list.pictures()[cmds[2].item].name, "customer_0");
    EXPECT_EQ(cmds[3].kind, DrawList::Kind::Mesh);
    EXPECT_EQ(cmds[3].indexBegin, afterFirst + 6);
    EXPECT_EQ(list.indexEnd(3), list.geometry().indices.size());

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.geometry().vertices.empty());
}

// Every pie type of the list draws shapes of its own: drawn in one colour, no
// two types look alike, so none is told apart by colour alone.
TEST(PieTypes, EachTypeDrawsShapesOfItsOwnEvenInOneColour) {
    using dulcora::pies::kCount;
    std::vector<std::vector<std::pair<long, long>>> shapes;
    for (int t = 0; t < kCount; ++t) {
        Mesh m;
        // Scales by 200, so a look of radius 1 becomes 200 pixels and rounding to whole pixels
        // below keeps the details apart while absorbing float noise.
        Pen pen(m, Affine2{200, 0, 0, 200, 0, 0});
        art::WedgeLook look;
        look.shows = eng::Look::pie(t);
        // The same grey for each type. Vertex colours aren't compared below either, so only
        // positions can set two types apart.
        look.colour = Rgba{128, 128, 128, 255};
        look.radius = 1;
        look.sweep = -60;
        look.fillet = 0.05f;
        art::wedge(pen, look);
        std::vector<std::pair<long, long>> corners;
        // Follows the indices instead of the vertices, so unused vertices don't count and shared
        // ones count once per triangle. Sorting then removes the drawing order, leaving only where
        // the corners are.
        for (uint32_t i : m.indices) corners.emplace_back(std::lround(m.vertices[i].x), std::lround(m.vertices[i].y));
        std::sort(corners.begin(), corners.end());
        EXPECT_FALSE(corners.empty()) << dulcora::pies::kind(t).name << " draws nothing";
        shapes.push_back(std::move(corners));
    }
    // Compares each pair once. A new type that reuses another's shapes in a different colour will
    // fail here.
    for (int a = 0; a < kCount; ++a)
        for (int b = a + 1; b < kCount; ++b)
            EXPECT_NE(shapes[static_cast<std::size_t>(a)], shapes[static_cast<std::size_t>(b)])
                << dulcora::pies::kind(a).name << " and " << dulcora::pies::kind(b).name << " differ only in colour";
}

}  // namespace
