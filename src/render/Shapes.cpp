/*
 * Turns wedges, rings, ellipses, rounded rectangles, convex polygons and thick lines into
 * triangles appended to a Mesh. Fills first build a loop or a pair of point chains in per-thread
 * scratch buffers, then hand them to a filler: zig-zag strips for convex loops, a band for paired
 * loops, an angle merge for ring wedges. Wedge outlines trace the same boundary loop and stroke it
 * through polyline, while ellipse and rectangle outlines are bands. Angles grow counter-clockwise
 * as seen although y points down, and triangles are wound that way too. Input that is not finite
 * or has no extent adds nothing or is left out.
 */
#include "render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Points closer than this are one point; keeps zero-length edges out of the fills.
constexpr double kSamePoint = 1e-4;

double rad(double deg) { return deg * kPi / 180.0; }

// A point at polar angle `a` (radians, counter-clockwise as seen) from `c`.
Point polar(Point c, double r, double a) {
    // The sine is subtracted because y grows downwards: angle 90 degrees lands above the centre.
    // roundFan works in raw pixel axes instead, so its angles must not be mixed with these.
    return {static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y - r * std::sin(a))};
}

bool finite(float v) { return std::isfinite(v); }

double dist(Point a, Point b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Twice the signed area of triangle abc in pixel coordinates.
double cross3(Point a, Point b, Point c) {
    // Positive means clockwise as seen: (0,0), (1,0), (0,1) gives 1, and the third point lies
    // below the first on screen. Widening to double before subtracting keeps small triangles at
    // large coordinates from losing their sign.
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Chords needed for an arc of `radius` over `sweep` radians.
int arcSegments(double radius, double sweep, const Tessellation& q) {
    sweep = std::fabs(sweep);
    // Written as negated comparisons so that NaN also ends up here, with a single chord.
    if (!(radius > 0) || !(sweep > 0)) return 1;
    // The floor keeps a zero or negative maxError from giving a step of zero or an acos argument
    // above 1.
    const double err = std::max<double>(q.maxError, 1e-4);
    // A chord over angle s strays radius * (1 - cos(s / 2)) from its arc; solved for s this gives
    // the widest step allowed. With radius 100 and an error of 0.25 the step is about 0.141
    // radians, so a full turn takes 45 chords.
    double step = err >= radius ? kPi / 2 : 2 * std::acos(1 - err / radius);
    // The segment limit wins over the error limit. Its lower bound of 4 makes this step at most a
    // quarter turn, so the min that follows cannot undo it.
    step = std::max(step, kTwoPi / std::max(q.maxSegmentsPerTurn, 4));
    step = std::min(step, kPi / 2);
    // The small subtraction stops rounding noise from adding a chord when the sweep is a whole
    // multiple of the step.
    const int n = static_cast<int>(std::ceil(sweep / step - 1e-9));
    return std::clamp(n, 1, 1 << 16);
}

// Appends the arc's points for i = first..n of n chords; the last one lands
// on a1 exactly.
void appendArc(std::vector<Point>& out, Point c, double r, double a0, double a1, int n, int first,
               int last) {
    for (int i = first; i <= last; ++i) {
        // Taking a1 itself for the last point avoids the rounding of a0 + (a1 - a0), so the next
        // piece, which starts from the same angle, meets it. Callers pass first = 1 or last = n -
        // 1 to leave out an end they add themselves; a range with last below first adds nothing.
        const double a = i == n ? a1 : a0 + (a1 - a0) * (double(i) / n);
        out.push_back(polar(c, r, a));
    }
}

// Looks at the last point alone, so the pair that closes a loop is left to dedupeLoop.
void pushDistinct(std::vector<Point>& out, Point p) {
    if (out.empty() || dist(out.back(), p) > kSamePoint) out.push_back(p);
}

// Drops repeated neighbours, the closing pair included.
void dedupeLoop(std::vector<Point>& loop) {
    // Compacts in place: w counts the points kept and never passes i, so no point is overwritten
    // before it is read.
    std::size_t w = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // Measured from the last point kept, not the last one read, so a run of tiny steps cannot
        // vanish whole: of points at 0, 0.00006 and 0.00012 the second goes and the third stays.
        if (w == 0 || dist(loop[w - 1], loop[i]) > kSamePoint) loop[w++] = loop[i];
    }
    loop.resize(w);
    while (loop.size() > 1 && dist(loop.front(), loop.back()) <= kSamePoint) loop.pop_back();
}

// Buffers reused between calls to save allocations. Their contents last only until the next shape
// on the same thread, so a function holding one must not call another that clears the same one.
// That is why ringWedgeBoundary uses c, while the fills use a and b.
struct Scratch {
    std::vector<Point> a, b, c;
    std::vector<LinePoint> line;
    std::vector<uint32_t> ids;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// Triangles of a convex loop, as horizontal zig-zag strips from the top
// vertex down: each triangle spans the shape's width over a short height, so
// it fills most of its bounding box. Wound counter-clockwise as seen.
void fillConvexLoop(Mesh& out, std::span<const Point> p, Rgba colour) {
    const std::size_t n = p.size();
    if (n < 3) return;
    // Shoelace sum, twice the signed area. It gives the direction of the loop as a whole, which a
    // single corner could not when its points lie on one line.
    double area2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % n];
        area2 += double(u.x) * v.y - double(v.x) * u.y;
    }
    if (area2 == 0) return;
    // Counter-clockwise as seen is negative in y-down pixel coordinates.
    const bool flip = area2 > 0;
    // Indices are relative to the whole mesh, so the base has to be read before this loop's
    // vertices are added.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (const Point& q : p) out.add(q, colour);
    auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
        if (flip)
            out.triangle(base + uint32_t(a), base + uint32_t(c), base + uint32_t(b));
        else
            out.triangle(base + uint32_t(a), base + uint32_t(b), base + uint32_t(c));
    };
    std::size_t top = 0;
    // Ties in height go to the leftmost point, which makes the start well defined for shapes with
    // a flat top.
    for (std::size_t i = 1; i < n; ++i) {
        if (p[i].y < p[top].y || (p[i].y == p[top].y && p[i].x < p[top].x)) top = i;
    }
    auto next = [n](std::size_t i) { return (i + 1) % n; };
    auto prev = [n](std::size_t i) { return (i + n - 1) % n; };
    // i walks forward round the loop and j backward, both downwards from the top, and the edge
    // between them is the front of the filled part. For a square listed top right, top left,
    // bottom left, bottom right, top is 1, i is 2 and j is 0: the first triangle is 1, 2, 0 and
    // the second 2, 3, 0.
    std::size_t i = next(top), j = prev(top);
    emit(top, i, j);
    // One triangle is out already, so this runs n - 3 times for n - 2 in all, and stops before i
    // and j meet.
    for (std::size_t count = 1; count < n - 2; ++count) {
        const std::size_t ni = next(i), pj = prev(j);
        // Advancing the side whose next point is higher keeps the front close to level.
        if (p[ni].y <= p[pj].y) {
            emit(i, ni, j);
            i = ni;
        } else {
            emit(i, pj, j);
            j = pj;
        }
    }
}

// Adds triangle abc wound counter-clockwise as seen, whichever way it came.
void triCCW(Mesh& out, uint32_t a, uint32_t b, uint32_t c) {
    const Vertex& va = out.vertices[a];
    const Vertex& vb = out.vertices[b];
    const Vertex& vc = out.vertices[c];
    const double z = cross3({va.x, va.y}, {vb.x, vb.y}, {vc.x, vc.y});
    // A triangle without area is dropped; joins and bands rely on this where their points
    // coincide.
    if (z == 0) return;
    if (z < 0)
        out.triangle(a, b, c);
    else
        out.triangle(a, c, b);
}

// Closed band between two loops of equal length whose points pair up.
void bandBetween(Mesh& out, std::span<const Point> outer, std::span<const Point> inner, Rgba colour) {
    const std::size_t n = outer.size();
    // Loops of unequal length cannot be paired, so nothing is drawn.
    if (n < 3 || inner.size() != n) return;
    const uint32_t o = static_cast<uint32_t>(out.vertices.size());
    for (const Point& p : outer) out.add(p, colour);
    const uint32_t in = static_cast<uint32_t>(out.vertices.size());
    for (const Point& p : inner) out.add(p, colour);
    for (std::size_t k = 0; k < n; ++k) {
        const uint32_t k1 = uint32_t((k + 1) % n);
        triCCW(out, o + uint32_t(k), o + k1, in + k1);
        // Where the inner points coincide, as at the sharp inner corners of roundedRectOutline,
        // the quad is really one triangle and its second half is left out.
        if (dist(inner[k], inner[k1]) > kSamePoint) triCCW(out, o + uint32_t(k), in + k1, in + uint32_t(k));
    }
}

// Region between two chains that both run from the first cut edge to the
// second in growing polar angle about `c`: merged by angle into a strip.
void stripBetweenChains(Mesh& out, Point c, std::span<const Point> inner, std::span<const Point> outer,
                        Rgba colour) {
    // A strip needs three points in all, so one of the chains may be a single point.
    if (inner.empty() || outer.empty() || inner.size() + outer.size() < 3) return;
    const uint32_t ib = static_cast<uint32_t>(out.vertices.size());
    for (const Point& p : inner) out.add(p, colour);
    const uint32_t ob = static_cast<uint32_t>(out.vertices.size());
    for (const Point& p : outer) out.add(p, colour);
    const std::size_t m = inner.size() - 1, n = outer.size() - 1;
    std::size_t i = 0, j = 0;
    // Each step moves one chain on by one point and adds one triangle, so chains of 3 and 5 points
    // give 2 + 4 = 6. The triangles go out without a winding test: it follows from both chains
    // growing in angle with the inner one nearer the centre.
    while (i < m || j < n) {
        bool takeInner;
        if (i == m)
            takeInner = false;
        else if (j == n)
            takeInner = true;
        else {
            // The outer point lies further round (counter-clockwise as seen)
            // when this is negative in pixel coordinates.
            const double z = (double(inner[i + 1].x) - c.x) * (double(outer[j + 1].y) - c.y) -
                             (double(inner[i + 1].y) - c.y) * (double(outer[j + 1].x) - c.x);
            // The chain whose next point comes first in angle advances, which keeps the cross
            // edges close to radial. Once one chain is used up, the other supplies the remaining
            // steps.
            takeInner = z < 0;
        }
        if (takeInner) {
            out.triangle(ib + uint32_t(i), ob + uint32_t(j), ib + uint32_t(i + 1));
            ++i;
        } else {
            out.triangle(ib + uint32_t(i), ob + uint32_t(j), ob + uint32_t(j + 1));
            ++j;
        }
    }
}

// Start and end angles (radians, start < end) of a wedge; false when it draws nothing.
bool wedgeAngles(float startDeg, float sweepDeg, double& a0, double& a1) {
    if (!finite(startDeg) || !finite(sweepDeg) || sweepDeg == 0) return false;
    // Summed in float, as a caller laying out neighbours would, so that a
    // wedge's end corner and its neighbour's start corner are the same point.
    const float endDeg = startDeg + sweepDeg;
    // Ordering the two ends lets a negative sweep describe the same wedge from its other side:
    // start 90 with sweep -30 becomes 60 to 90 degrees.
    a0 = rad(std::min(startDeg, endDeg));
    a1 = rad(std::max(startDeg, endDeg));
    // Sweeps of a full turn or more are cut to one turn, so 450 degrees does not cover part of the
    // disc twice.
    if (std::fabs(sweepDeg) >= 360.0f) a1 = a0 + kTwoPi;
    // A sweep too small to change the start in float leaves both ends equal and draws nothing: at
    // 360 degrees, adding 0.000001 is lost.
    return a1 > a0;
}

// The largest value in [0, f] for which `fits` holds, given it holds at 0 and
// fails beyond some point.
template <class Fits>
float largestFitting(float f, Fits fits) {
    // The usual case, where the requested fillet fits and comes back unchanged, without the
    // rounding of a search.
    if (fits(f)) return f;
    double lo = 0, hi = f;
    // Halves the range 48 times, with lo fitting and hi not. For f = 10 the gap ends near 4e-14,
    // far below what the float result can show.
    for (int k = 0; k < 48; ++k) {
        const double mid = 0.5 * (lo + hi);
        (fits(mid) ? lo : hi) = mid;
    }
    return static_cast<float>(lo);
}

bool pieFilletFits(double f, double r, double sweep) {
    // Ensures f / (r - f) is at most 1, so the asin below is defined. This has to stay the first
    // test.
    if (r - f < f) return false;
    // The fillet's centre lies r - f from the wedge's centre and f from the cut edge, so delta is
    // the angle between that edge and the line to the fillet's centre. Both fillets fit side by
    // side while twice delta is within the sweep.
    const double delta = std::asin(f / (r - f));
    if (2 * delta > sweep) return false;
    if (sweep < kPi) {
        // Below a half turn the tip is rounded as well. tc is how far along the edge the tip's
        // fillet ends and te where the outer one begins, so tc must not pass te. For r = 10 and 90
        // degrees both limits meet at f of about 4.14, the radius of the inscribed circle.
        const double tc = f / std::tan(sweep / 2);
        const double te = std::sqrt((r - f) * (r - f) - f * f);
        if (tc > te) return false;
    }
    return true;
}

bool ringFilletFits(double f, double ri, double ro, double sweep) {
    // An inner and an outer fillet share each cut edge, so together they must fit the ring's
    // width. With ri above 0 this also keeps both asin arguments below 1. For radii 6 and 10, f
    // may reach 2, where both angles are asin(2 / 8) and the sweep must be at least about 29
    // degrees.
    if (2 * f > ro - ri) return false;
    if (2 * std::asin(f / (ro - f)) > sweep) return false;
    if (2 * std::asin(f / (ri + f)) > sweep) return false;
    return true;
}

void circleLoop(std::vector<Point>& out, Point c, double rx, double ry, const Tessellation& q) {
    // The larger radius sets the chord count for an ellipse, and eight is the least, so tiny
    // circles still look round.
    const int n = std::max(arcSegments(std::max(rx, ry), kTwoPi, q), 8);
    // Stops short of n, since the point at a full turn would repeat the first.
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * (double(i) / n);
        out.push_back({static_cast<float>(c.x + rx * std::cos(a)), static_cast<float>(c.y - ry * std::sin(a))});
    }
}

// Both chains of a ring wedge, from the first cut edge to the second.
void ringChains(std::vector<Point>& inner, std::vector<Point>& outer, const RingWedge& w, double a0,
                double a1, double f, const Tessellation& q) {
    const Point c = w.centre;
    const double ri = w.innerRadius, ro = w.outerRadius, sweep = a1 - a0;
    if (f <= 0) {
        // Each arc gets a chord count for its own radius; stripBetweenChains merges chains of
        // different lengths, so they need not match.
        const int no = arcSegments(ro, sweep, q);
        appendArc(outer, c, ro, a0, a1, no, 0, no);
        const int ni = arcSegments(ri, sweep, q);
        appendArc(inner, c, ri, a0, a1, ni, 0, ni);
        return;
    }
    // dO and dI are the angles from a cut edge to the centres of the outer and inner fillets; teO
    // and teI are the distances along the edge at which those fillets touch it. The caller must
    // pass an f from effectiveFillet, or the asin and square root may be undefined.
    const double dO = std::asin(f / (ro - f));
    const double dI = std::asin(f / (ri + f));
    const double teO = std::sqrt((ro - f) * (ro - f) - f * f);
    const double teI = std::sqrt((ri + f) * (ri + f) - f * f);
    // An outer fillet turns by a quarter turn plus dO and an inner one by a quarter turn less dI,
    // because the inner circle curves the other way.
    const int nf0 = arcSegments(f, kPi / 2 + dO, q);
    const int nfi = arcSegments(f, kPi / 2 - dI, q);

    // Outer: edge, fillet, arc, fillet, edge.
    outer.push_back(polar(c, teO, a0));
    const Point fo0 = polar(c, ro - f, a0 + dO);
    // Starts at 1 because the touching point on the edge has just been added. The fillet runs from
    // facing the edge squarely to facing outwards, where the main arc takes over.
    appendArc(outer, fo0, f, a0 - kPi / 2, a0 + dO, nf0, 1, nf0);
    const double outerArc = (a1 - dO) - (a0 + dO);
    // At the largest fillet the two may meet, leaving no arc between them.
    if (outerArc > 0) {
        const int n = arcSegments(ro, outerArc, q);
        appendArc(outer, c, ro, a0 + dO, a1 - dO, n, 1, n);
    }
    const Point fo1 = polar(c, ro - f, a1 - dO);
    // Leaves out its last point, which the next line computes straight from a1 so that it sits on
    // the cut edge.
    appendArc(outer, fo1, f, a1 - dO, a1 + kPi / 2, nf0, 1, nf0 - 1);
    pushDistinct(outer, polar(c, teO, a1));

    // Inner: the fillets bend round the inner circle from outside it.
    inner.push_back(polar(c, teI, a0));
    const Point fi0 = polar(c, ri + f, a0 + dI);
    // The end angle is below the start angle, so this fillet is traced clockwise and ends facing
    // the ring's centre.
    appendArc(inner, fi0, f, a0 - kPi / 2, a0 + dI - kPi, nfi, 1, nfi);
    const double innerArc = (a1 - dI) - (a0 + dI);
    if (innerArc > 0) {
        const int n = arcSegments(ri, innerArc, q);
        appendArc(inner, c, ri, a0 + dI, a1 - dI, n, 1, n);
    }
    const Point fi1 = polar(c, ri + f, a1 - dI);
    appendArc(inner, fi1, f, a1 - dI + kPi, a1 + kPi / 2, nfi, 1, nfi - 1);
    pushDistinct(inner, polar(c, teI, a1));
}

bool ringValid(const RingWedge& w) {
    return finite(w.centre.x) && finite(w.centre.y) && finite(w.innerRadius) && finite(w.outerRadius) &&
           finite(w.fillet) && w.outerRadius > w.innerRadius;
}

PieWedge asPie(const RingWedge& w) { return {w.centre, w.outerRadius, w.startAngle, w.sweep, w.fillet}; }

bool pieValid(const PieWedge& w) {
    return finite(w.centre.x) && finite(w.centre.y) && finite(w.radius) && finite(w.fillet) && w.radius > 0;
}

}  // namespace

float effectiveFillet(const PieWedge& w) {
    double a0, a1;
    // The angle test also fills a0 and a1, which are unset until it succeeds.
    if (!pieValid(w) || !(w.fillet > 0) || !wedgeAngles(w.startAngle, w.sweep, a0, a1)) return 0;
    const double sweep = a1 - a0;
    // A full turn has no cut edges and so no corners to round.
    if (sweep >= kTwoPi) return 0;
    const double r = w.radius;
    return largestFitting(w.fillet, [&](double f) { return pieFilletFits(f, r, sweep); });
}

float effectiveFillet(const RingWedge& w) {
    // An inner radius of zero, below zero or NaN makes the shape a plain pie; the other ring
    // functions choose the same way, so fill, boundary and fillet agree.
    if (!(w.innerRadius > 0)) return effectiveFillet(asPie(w));
    double a0, a1;
    if (!ringValid(w) || !(w.fillet > 0) || !wedgeAngles(w.startAngle, w.sweep, a0, a1)) return 0;
    const double sweep = a1 - a0;
    if (sweep >= kTwoPi) return 0;
    const double ri = w.innerRadius, ro = w.outerRadius;
    return largestFitting(w.fillet, [&](double f) { return ringFilletFits(f, ri, ro, sweep); });
}

void pieWedgeBoundary(std::vector<Point>& out, const PieWedge& w, const Tessellation& q) {
    out.clear();
    double a0, a1;
    if (!pieValid(w) || !wedgeAngles(w.startAngle, w.sweep, a0, a1)) return;
    const Point c = w.centre;
    const double r = w.radius, sweep = a1 - a0;
    if (sweep >= kTwoPi) {
        circleLoop(out, c, r, r, q);
        return;
    }
    const double f = effectiveFillet(w);
    if (f <= 0) {
        // The centre goes first because the fan in pieWedge takes the loop's first point as its
        // hub.
        out.push_back(c);
        const int n = arcSegments(r, sweep, q);
        appendArc(out, c, r, a0, a1, n, 0, n);
        return;
    }
    // From a half turn on the tip is flat or points inwards, so it is left sharp and the centre
    // itself starts the loop.
    const bool roundCentre = sweep < kPi;
    const double delta = std::asin(f / (r - f));
    const double te = std::sqrt((r - f) * (r - f) - f * f);
    const double tc = roundCentre ? f / std::tan(sweep / 2) : 0;
    const int nf = arcSegments(f, kPi / 2 + delta, q);

    // The loop runs out along the first edge, round the outer arc and back along the second. For a
    // 60 degree wedge with f = 2 the tip's fillet touches the edges at 2 / tan(30) = 3.46 from the
    // centre.
    out.push_back(roundCentre ? polar(c, tc, a0) : c);
    pushDistinct(out, polar(c, te, a0));
    appendArc(out, polar(c, r - f, a0 + delta), f, a0 - kPi / 2, a0 + delta, nf, 1, nf);
    const double arc = (a1 - delta) - (a0 + delta);
    if (arc > 0) {
        const int n = arcSegments(r, arc, q);
        appendArc(out, c, r, a0 + delta, a1 - delta, n, 1, n);
    }
    appendArc(out, polar(c, r - f, a1 - delta), f, a1 - delta, a1 + kPi / 2, nf, 1, nf - 1);
    pushDistinct(out, polar(c, te, a1));
    if (roundCentre) {
        pushDistinct(out, polar(c, tc, a1));
        // The tip's fillet is centred on the bisector, at 2 / sin(30) = 4 in that example, and
        // turns by 180 - 60 = 120 degrees. Both its ends are in the loop already, so just the
        // points between them are added.
        const Point fc = polar(c, f / std::sin(sweep / 2), a0 + sweep / 2);
        const int n = arcSegments(f, kPi - sweep, q);
        appendArc(out, fc, f, a1 + kPi / 2, a0 - kPi / 2 + kTwoPi, n, 1, n - 1);
    }
    dedupeLoop(out);
}

void ringWedgeBoundary(std::vector<Point>& out, const RingWedge& w, const Tessellation& q) {
    out.clear();
    if (!(w.innerRadius > 0)) {
        pieWedgeBoundary(out, asPie(w), q);
        return;
    }
    double a0, a1;
    if (!ringValid(w) || !wedgeAngles(w.startAngle, w.sweep, a0, a1)) return;
    if (a1 - a0 >= kTwoPi) {
        // One loop cannot describe a hole, so a full ring gives its outer circle alone; ringWedge
        // and ringWedgeOutline treat that case themselves.
        circleLoop(out, w.centre, w.outerRadius, w.outerRadius, q);
        return;
    }
    std::vector<Point>& inner = scratch().c;
    inner.clear();
    ringChains(inner, out, w, a0, a1, effectiveFillet(w), q);
    // The inner chain is added backwards to bring the loop back to its start; in its own order the
    // two joining edges would cross.
    out.insert(out.end(), inner.rbegin(), inner.rend());
    dedupeLoop(out);
}

void pieWedge(Mesh& out, const PieWedge& w, Rgba colour, const Tessellation& q) {
    double a0, a1;
    if (!pieValid(w) || !wedgeAngles(w.startAngle, w.sweep, a0, a1)) return;
    std::vector<Point>& loop = scratch().a;
    pieWedgeBoundary(loop, w, q);
    if (loop.size() < 3) return;
    // A wedge up to a half disc, or a full circle, is convex. The small tolerance keeps a half
    // turn that rounding made slightly larger on this path.
    if (a1 - a0 <= kPi + 1e-9 || a1 - a0 >= kTwoPi) {
        fillConvexLoop(out, loop, colour);
        return;
    }
    // Wider than a half disc: not convex, but every point sees the centre,
    // which is the loop's first point.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (const Point& p : loop) out.add(p, colour);
    // The fan is not closed back to the first rim point, because the gap between the last and the
    // first is the part cut out of the disc.
    for (uint32_t i = 1; i + 1 < loop.size(); ++i) out.triangle(base, base + i, base + i + 1);
}

void ringWedge(Mesh& out, const RingWedge& w, Rgba colour, const Tessellation& q) {
    if (!(w.innerRadius > 0)) {
        pieWedge(out, asPie(w), colour, q);
        return;
    }
    double a0, a1;
    if (!ringValid(w) || !wedgeAngles(w.startAngle, w.sweep, a0, a1)) return;
    Scratch& s = scratch();
    if (a1 - a0 >= kTwoPi) {
        s.a.clear();
        s.b.clear();
        // One count, taken from the outer radius, serves both circles, since bandBetween pairs
        // points by index.
        const int n = std::max(arcSegments(w.outerRadius, kTwoPi, q), 8);
        for (int i = 0; i < n; ++i) {
            const double a = kTwoPi * (double(i) / n);
            s.a.push_back(polar(w.centre, w.outerRadius, a));
            s.b.push_back(polar(w.centre, w.innerRadius, a));
        }
        bandBetween(out, s.a, s.b, colour);
        return;
    }
    s.a.clear();
    s.b.clear();
    // Here a holds the inner chain and b the outer one, the reverse of the full ring above.
    ringChains(s.a, s.b, w, a0, a1, effectiveFillet(w), q);
    stripBetweenChains(out, w.centre, s.a, s.b, colour);
}

void ellipse(Mesh& out, Point centre, float rx, float ry, Rgba colour, const Tessellation& q) {
    if (!finite(centre.x) || !finite(centre.y) || !finite(rx) || !finite(ry) || !(rx > 0) || !(ry > 0)) return;
    std::vector<Point>& loop = scratch().a;
    loop.clear();
    circleLoop(loop, centre, rx, ry, q);
    fillConvexLoop(out, loop, colour);
}

namespace {
// Rounded rectangle loop with `k` chords per corner (0: sharp corners).
void roundedRectLoop(std::vector<Point>& out, Rect r, double radius, int k) {
    // Appends without clearing, so callers empty the buffer first. Corners come in the order top
    // right, top left, bottom left, bottom right, in the sharp case too, which lets
    // roundedRectOutline pair a rounded loop with a sharp one.
    const double x0 = r.x, y0 = r.y, x1 = double(r.x) + r.w, y1 = double(r.y) + r.h;
    if (radius <= 0 || k <= 0) {
        out.push_back({static_cast<float>(x1), static_cast<float>(y0)});
        out.push_back({static_cast<float>(x0), static_cast<float>(y0)});
        out.push_back({static_cast<float>(x0), static_cast<float>(y1)});
        out.push_back({static_cast<float>(x1), static_cast<float>(y1)});
        return;
    }
    const Point corners[4] = {{static_cast<float>(x1 - radius), static_cast<float>(y0 + radius)},
                              {static_cast<float>(x0 + radius), static_cast<float>(y0 + radius)},
                              {static_cast<float>(x0 + radius), static_cast<float>(y1 - radius)},
                              {static_cast<float>(x1 - radius), static_cast<float>(y1 - radius)}};
    for (int c = 0; c < 4; ++c) {
        const double a0 = c * kPi / 2;
        // Every corner adds k + 1 points, so the loop has 4 * (k + 1), duplicates included where
        // two arcs meet.
        appendArc(out, corners[c], radius, a0, a0 + kPi / 2, k, 0, k);
    }
}

bool rectValid(Rect r) {
    return finite(r.x) && finite(r.y) && finite(r.w) && finite(r.h) && r.w > 0 && r.h > 0;
}
}  // namespace

void roundedRect(Mesh& out, Rect r, float cornerRadius, Rgba colour, const Tessellation& q) {
    if (!rectValid(r)) return;
    // A corner radius can reach half the shorter side: 50 on a 100 by 20 rectangle becomes 10. One
    // that is not finite means sharp corners.
    const double radius = finite(cornerRadius) ? std::clamp<double>(cornerRadius, 0, std::min(r.w, r.h) / 2.0) : 0;
    std::vector<Point>& loop = scratch().a;
    loop.clear();
    roundedRectLoop(loop, r, radius, radius > 0 ? arcSegments(radius, kPi / 2, q) : 0);
    // When the radius is half a side, neighbouring arcs end on the same point, and the repeats are
    // removed before filling.
    dedupeLoop(loop);
    fillConvexLoop(out, loop, colour);
}

void convexPolygon(Mesh& out, std::span<const Point> points, Rgba colour) {
    std::vector<Point>& loop = scratch().a;
    loop.clear();
    for (const Point& p : points) {
        // Points that are not finite are skipped, and the rest are joined across the gap.
        if (finite(p.x) && finite(p.y)) loop.push_back(p);
    }
    dedupeLoop(loop);
    fillConvexLoop(out, loop, colour);
}

void ellipseOutline(Mesh& out, Point centre, float rx, float ry, float thickness, Rgba colour,
                    const Tessellation& q) {
    if (!finite(thickness) || !(thickness > 0)) return;
    const float hw = thickness / 2;
    // The stroke straddles the edge by half its thickness each way. If that leaves no hole the
    // shape is filled solid; NaN radii also come here and are rejected by ellipse.
    if (!(rx - hw > 0) || !(ry - hw > 0)) {
        ellipse(out, centre, rx + hw, ry + hw, colour, q);
        return;
    }
    if (!finite(centre.x) || !finite(centre.y) || !finite(rx) || !finite(ry)) return;
    Scratch& s = scratch();
    s.a.clear();
    s.b.clear();
    circleLoop(s.a, centre, rx + hw, ry + hw, q);
    const int n = static_cast<int>(s.a.size());
    // Repeats circleLoop's angles with its count, so that each inner point faces its outer
    // partner.
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi * (double(i) / n);
        s.b.push_back({static_cast<float>(centre.x + (rx - hw) * std::cos(a)),
                       static_cast<float>(centre.y - (ry - hw) * std::sin(a))});
    }
    bandBetween(out, s.a, s.b, colour);
}

void roundedRectOutline(Mesh& out, Rect r, float cornerRadius, float thickness, Rgba colour,
                        const Tessellation& q) {
    if (!rectValid(r) || !finite(thickness) || !(thickness > 0)) return;
    const double hw = thickness / 2.0;
    const double radius = finite(cornerRadius) ? std::clamp<double>(cornerRadius, 0, std::min(r.w, r.h) / 2.0) : 0;
    const Rect outer{static_cast<float>(r.x - hw), static_cast<float>(r.y - hw), static_cast<float>(r.w + 2 * hw),
                     static_cast<float>(r.h + 2 * hw)};
    const Rect inner{static_cast<float>(r.x + hw), static_cast<float>(r.y + hw), static_cast<float>(r.w - 2 * hw),
                     static_cast<float>(r.h - 2 * hw)};
    if (!(inner.w > 0) || !(inner.h > 0)) {
        roundedRect(out, outer, radius > 0 ? float(radius + hw) : 0.0f, colour, q);
        return;
    }
    // Both edges keep the corner's centre: radius 8 with thickness 4 gives 10 outside and 6
    // inside, so the stroke stays equally wide round the bend. A sharp corner stays sharp outside.
    const double ro = radius > 0 ? radius + hw : 0;
    const double rin = std::max(radius - hw, 0.0);
    // The same k goes to both loops to keep their lengths equal, and for the same reason neither
    // loop is deduplicated.
    const int k = ro > 0 ? arcSegments(ro, kPi / 2, q) : 0;
    Scratch& s = scratch();
    s.a.clear();
    s.b.clear();
    roundedRectLoop(s.a, outer, ro, k);
    if (rin > 0) {
        roundedRectLoop(s.b, inner, rin, k);
    } else {
        // Sharp inner corners: each corner's points all sit on the corner.
        std::vector<Point> sharp;
        roundedRectLoop(sharp, inner, 0, 0);
        for (const Point& p : sharp)
            for (int i = 0; i <= k; ++i) s.b.push_back(p);
    }
    bandBetween(out, s.a, s.b, colour);
}

namespace {
void strokeLoop(Mesh& out, const std::vector<Point>& loop, float thickness, Rgba colour, const Tessellation& q) {
    if (loop.size() < 2) return;
    // Needs a buffer of its own: polyline clears the scratch line before it reads its input.
    thread_local std::vector<LinePoint> pts;
    pts.clear();
    for (const Point& p : loop) pts.push_back({p, colour});
    polyline(out, pts, thickness, q, true);
}
}  // namespace

void pieWedgeOutline(Mesh& out, const PieWedge& w, float thickness, Rgba colour, const Tessellation& q) {
    std::vector<Point> loop;
    pieWedgeBoundary(loop, w, q);
    strokeLoop(out, loop, thickness, colour, q);
}

void ringWedgeOutline(Mesh& out, const RingWedge& w, float thickness, Rgba colour, const Tessellation& q) {
    double a0, a1;
    // A full ring has two separate edges, each stroked as its own circle; all other wedges have
    // one closed boundary.
    if (w.innerRadius > 0 && ringValid(w) && wedgeAngles(w.startAngle, w.sweep, a0, a1) && a1 - a0 >= kTwoPi) {
        ellipseOutline(out, w.centre, w.outerRadius, w.outerRadius, thickness, colour, q);
        ellipseOutline(out, w.centre, w.innerRadius, w.innerRadius, thickness, colour, q);
        return;
    }
    std::vector<Point> loop;
    ringWedgeBoundary(loop, w, q);
    strokeLoop(out, loop, thickness, colour, q);
}

// ---------------------------------------------------------------- polyline

namespace {

struct V2 {
    double x, y;
};
// Runs from b to a: the first argument is the end point.
V2 sub(Point a, Point b) { return {double(a.x) - b.x, double(a.y) - b.y}; }
Point offset(Point p, V2 d, double s) {
    return {static_cast<float>(p.x + d.x * s), static_cast<float>(p.y + d.y * s)};
}
double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double crossV(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
// Left in axes with y up. On screen, travel to the right, (1, 0), gives (0, 1), which points down,
// so L and R below name sides of this normal and not sides as seen.
V2 leftNormal(V2 d) { return {-d.y, d.x}; }
V2 rotated(V2 v, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Rgba lerp(Rgba a, Rgba b, double t) {
    auto mix = [t](uint8_t u, uint8_t v) {
        // Rounds to nearest, halves away from zero: a quarter of the way from 10 to 20 is 12.5 and
        // gives 13. With t from 0 to 1 the result stays within a byte.
        return static_cast<uint8_t>(std::lround(u + (double(v) - u) * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// A fan about `centre` from vertex `from` round to vertex `to`, with the
// chords between them on a circle of radius r, starting at direction `u`.
void roundFan(Mesh& out, uint32_t centre, uint32_t from, uint32_t to, Point c, double r, V2 u, double sweep,
              Rgba colour, const Tessellation& q) {
    // n chords need n - 1 new vertices, since both ends reuse existing ones and so share their
    // edge with the segment. With one chord the fan is a single triangle.
    const int n = arcSegments(r, sweep, q);
    const double a0 = std::atan2(u.y, u.x);
    uint32_t prev = from;
    for (int i = 1; i < n; ++i) {
        const double a = a0 + sweep * (double(i) / n);
        const uint32_t v = out.add(static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a)),
                                   colour);
        triCCW(out, centre, prev, v);
        prev = v;
    }
    triCCW(out, centre, prev, to);
}

}  // namespace

void polyline(Mesh& out, std::span<const LinePoint> points, float thickness, const Tessellation& q, bool closed) {
    if (!finite(thickness) || !(thickness > 0)) return;
    std::vector<LinePoint>& P = scratch().line;
    P.clear();
    for (const LinePoint& lp : points) {
        if (!finite(lp.p.x) || !finite(lp.p.y)) continue;
        // Dropping near repeats keeps out segments of zero length, whose direction would be 0 / 0
        // below.
        if (P.empty() || dist(P.back().p, lp.p) > 1e-3) P.push_back(lp);
    }
    if (closed && P.size() > 2 && dist(P.front().p, P.back().p) <= 1e-3) P.pop_back();
    const std::size_t n = P.size();
    if (n < 2) return;
    // Two points closed would run the same segment there and back, so they are drawn as an open
    // line with caps.
    if (n < 3) closed = false;
    const double hw = thickness / 2.0;
    const std::size_t segs = closed ? n : n - 1;

    // Kept between lines, so a line drawn every frame makes no garbage.
    thread_local std::vector<V2> dir;
    thread_local std::vector<double> len;
    dir.assign(segs, {});
    len.assign(segs, 0);
    for (std::size_t s = 0; s < segs; ++s) {
        const V2 d = sub(P[(s + 1) % n].p, P[s].p);
        len[s] = std::hypot(d.x, d.y);
        dir[s] = {d.x / len[s], d.y / len[s]};
    }
    // For every point: the left/right vertices closing the segment that comes
    // in, and those opening the segment that goes out.
    struct Ends {
        uint32_t inL = 0, inR = 0, outL = 0, outR = 0;
    };
    thread_local std::vector<Ends> ends;
    // Filled point by point below, then read by the segment loop. The entries for the missing
    // segments at an open line's two ends stay 0 and are not read.
    ends.assign(n, {});
    // A mitred inner corner may use up to this much of a segment.
    // A segment with a cap at its other end has all its length to give;
    // otherwise each end may take half.
    auto room = [&](std::size_t s) {
        // Sharing a segment this way keeps the mitres at its two ends from crossing: a middle
        // segment 20 long gives each end 10.
        const bool capped = !closed && (s == 0 || s == segs - 1);
        return capped ? len[s] : len[s] * 0.5;
    };

    for (std::size_t i = 0; i < n; ++i) {
        const Point p = P[i].p;
        const Rgba col = P[i].colour;
        if (!closed && i == 0) {
            const V2 nl = leftNormal(dir[0]);
            Ends& e = ends[0];
            e.outL = out.add(offset(p, nl, hw), col);
            e.outR = out.add(offset(p, nl, -hw), col);
            const uint32_t c = out.add(p, col);
            // From the left normal, half a turn in raw axes passes through the direction opposite
            // to travel, so the cap bulges backwards. The far end starts from the opposite normal
            // and bulges forwards.
            roundFan(out, c, e.outL, e.outR, p, hw, nl, kPi, col, q);
            continue;
        }
        if (!closed && i == n - 1) {
            const V2 nl = leftNormal(dir[segs - 1]);
            Ends& e = ends[i];
            e.inL = out.add(offset(p, nl, hw), col);
            e.inR = out.add(offset(p, nl, -hw), col);
            const uint32_t c = out.add(p, col);
            roundFan(out, c, e.inR, e.inL, p, hw, V2{-nl.x, -nl.y}, kPi, col, q);
            continue;
        }
        const std::size_t sIn = closed ? (i + n - 1) % n : i - 1;
        const std::size_t sOut = i;
        const V2 d0 = dir[sIn], d1 = dir[sOut];
        const V2 n0 = leftNormal(d0), n1 = leftNormal(d1);
        const double z = crossV(d0, d1), c0 = dot(d0, d1);
        Ends& e = ends[i];
        // Practically straight on: both segments share one pair of vertices and need no join. The
        // test on c0 excludes a line that doubles back, where z is also near 0 but half a turn has
        // to be rounded.
        if (std::fabs(z) < 1e-6 && c0 > 0) {
            V2 m{n0.x + n1.x, n0.y + n1.y};
            const double ml = std::hypot(m.x, m.y);
            m = {m.x / ml, m.y / ml};
            e.inL = e.outL = out.add(offset(p, m, hw), col);
            e.inR = e.outR = out.add(offset(p, m, -hw), col);
            continue;
        }
        // Turning towards the left normal puts the rounded side on the right.
        const double so = z > 0 ? -1.0 : 1.0;
        // u and v point to the outside of the bend, square to the incoming and the outgoing
        // segment.
        const V2 u{n0.x * so, n0.y * so}, v{n1.x * so, n1.y * so};
        const uint32_t centre = out.add(p, col);
        const uint32_t a = out.add(offset(p, u, hw), col);
        const uint32_t b = out.add(offset(p, v, hw), col);
        const double theta = std::atan2(std::fabs(z), c0);
        // How far back along each segment the inner corner lies. A right angle at thickness 10 has
        // hw = 5 and uses 5 of each segment, with the corner 5 / cos(45) = 7.07 from the point.
        const double along = hw * std::tan(theta / 2);
        // Near a full reversal the tangent grows without bound, and a corner longer than its
        // segment would turn the quad inside out.
        const bool mitre = theta < kPi - 1e-3 && along <= room(sIn) && along <= room(sOut);
        uint32_t innerIn, innerOut;
        if (mitre) {
            V2 m{-(u.x + v.x), -(u.y + v.y)};
            const double ml = std::hypot(m.x, m.y);
            const uint32_t mv = out.add(offset(p, {m.x / ml, m.y / ml}, hw / std::cos(theta / 2)), col);
            innerIn = innerOut = mv;
            // These two triangles fill the space between the point and the slanted ends of both
            // segments, which meet at mv without overlapping.
            triCCW(out, centre, a, mv);
            triCCW(out, centre, mv, b);
        } else {
            // Too sharp for a clean inner corner: the two segments overlap there.
            innerIn = out.add(offset(p, u, -hw), col);
            innerOut = out.add(offset(p, v, -hw), col);
        }
        double sweep = std::atan2(crossV(u, v), dot(u, v));
        const V2 mid = rotated(u, sweep / 2);
        // atan2 gives the shorter way round, but its sign is arbitrary when the line turns
        // straight back. The middle of the fan must face d0 - d1, the outside of the bend; if it
        // does not, the fan goes the other way, so half a turn becomes minus half a turn.
        if (dot(mid, {d0.x - d1.x, d0.y - d1.y}) < 0) sweep -= std::copysign(kTwoPi, sweep);
        roundFan(out, centre, a, b, p, hw, u, sweep, col, q);
        // The rounded side is the left one when so is positive. Mixing up the sides here would
        // twist the segment quads.
        if (so > 0) {
            e.inL = a;
            e.outL = b;
            e.inR = innerIn;
            e.outR = innerOut;
        } else {
            e.inR = a;
            e.outR = b;
            e.inL = innerIn;
            e.outL = innerOut;
        }
    }

    for (std::size_t s = 0; s < segs; ++s) {
        const std::size_t i = s, j = (s + 1) % n;
        // A segment runs from the outgoing vertices of its first point to the incoming ones of its
        // second; on a closed line the last segment ends at point 0.
        const uint32_t l0 = ends[i].outL, r0 = ends[i].outR, l1 = ends[j].inL, r1 = ends[j].inR;
        const V2 d = sub(P[j].p, P[i].p);
        // Long slanted quads have huge bounding boxes; cut them into pieces.
        const double slant = std::min(std::fabs(d.x), std::fabs(d.y));
        // Horizontal and vertical segments have no slant and stay whole. A step of (100, 60) at
        // thickness 3 divides 60 by the minimum of 4 and gives 15 pieces.
        const int k = std::clamp(static_cast<int>(std::ceil(slant / std::max(thickness, 4.0f))), 1, 64);
        uint32_t pl = l0, pr = r0;
        if (k > 1) {
            // Copies, not references: adding vertices below may move the array.
            const Vertex L0 = out.vertices[l0], L1 = out.vertices[l1];
            const Vertex R0 = out.vertices[r0], R1 = out.vertices[r1];
            for (int t = 1; t < k; ++t) {
                const double f = double(t) / k;
                const Rgba col = lerp(P[i].colour, P[j].colour, f);
                const uint32_t nl = out.add(static_cast<float>(L0.x + (double(L1.x) - L0.x) * f),
                                            static_cast<float>(L0.y + (double(L1.y) - L0.y) * f), col);
                const uint32_t nr = out.add(static_cast<float>(R0.x + (double(R1.x) - R0.x) * f),
                                            static_cast<float>(R0.y + (double(R1.y) - R0.y) * f), col);
                triCCW(out, pl, pr, nr);
                triCCW(out, pl, nr, nl);
                pl = nl;
                pr = nr;
            }
        }
        // The last piece, or the whole segment when it was not cut, ends on the join's own
        // vertices so that no seam opens.
        triCCW(out, pl, pr, r1);
        triCCW(out, pl, r1, l1);
    }
}

void transformVertices(Mesh& mesh, std::size_t firstVertex, const Affine2& m) {
    // Moves the vertices from firstVertex to the end in place, so a caller can note the vertex
    // count before drawing and transform just what was added. Triangle order is untouched, so a
    // mirroring transform reverses the winding.
    for (std::size_t i = firstVertex; i < mesh.vertices.size(); ++i) {
        Vertex& v = mesh.vertices[i];
        const Point p = m.apply({v.x, v.y});
        v.x = p.x;
        v.y = p.y;
    }
}

}  // namespace render
