#include "platform/StillLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/mman.h>

namespace platform {

StillLayer::StillLayer() = default;
StillLayer::~StillLayer() = default;

void StillLayer::Unmap::operator()(uint32_t* p) const { ::munmap(p, bytes); }

namespace {

// Past this share of the canvas, drawing it all is cheaper than sorting out what reaches in.
constexpr double kWholeFrame = 0.6;
// Smoothed edges reach a little past a shape's corners.
constexpr int kMargin = 3;
// And the canvas leaves out what keeps this far from its clip box.
constexpr float kReach = kMargin + 1;

bool sameTriangle(const render::Vertex* a, const render::Vertex* b) {
    return std::memcmp(a, b, 3 * sizeof(render::Vertex)) == 0;
}

}  // namespace

struct Bounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool empty() const { return x0 > x1; }
    void add(float x, float y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void add(const Canvas::Box& b) {
        if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
        add(float(b.x0), float(b.y0));
        add(float(b.x1), float(b.y1));
    }
    void addTriangle(const render::Vertex* v) {
        for (int k = 0; k < 3; ++k) add(v[k].x, v[k].y);
    }
};

// A few boxes round what changed: things far apart (a cake on the board, a
// customer at the counter) each get their own instead of one box over both.
class Boxes {
public:
    void add(const Bounds& b) {
        if (b.empty()) return;
        for (Bounds& k : boxes_)
            if (near(k, b)) {
                merge(k, b);
                settle();
                return;
            }
        if (boxes_.size() < kMost) {
            boxes_.push_back(b);
            return;
        }
        // Too many: into the one that grows least.
        std::size_t best = 0;
        float growth = 1e30f;
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            Bounds u = boxes_[i];
            merge(u, b);
            const float g = area(u) - area(boxes_[i]);
            if (g < growth) growth = g, best = i;
        }
        merge(boxes_[best], b);
        settle();
    }
    void addTriangle(const render::Vertex* v) {
        Bounds b;
        b.addTriangle(v);
        add(b);
    }
    void add(const Canvas::Box& box) {
        Bounds b;
        b.add(box);
        add(b);
    }
    const std::vector<Bounds>& all() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    static constexpr std::size_t kMost = 6;
    static constexpr float kGap = 24;  // boxes this close are drawn as one
    static float area(const Bounds& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }
    static bool near(const Bounds& a, const Bounds& b) {
        return a.x0 - kGap <= b.x1 && b.x0 - kGap <= a.x1 && a.y0 - kGap <= b.y1 && b.y0 - kGap <= a.y1;
    }
    static void merge(Bounds& a, const Bounds& b) {
        a.add(b.x0, b.y0);
        a.add(b.x1, b.y1);
    }
    // A grown box may now reach another: they become one.
    void settle() {
        for (bool again = true; again;) {
            again = false;
            for (std::size_t i = 0; i < boxes_.size() && !again; ++i)
                for (std::size_t j = i + 1; j < boxes_.size() && !again; ++j)
                    if (near(boxes_[i], boxes_[j])) {
                        merge(boxes_[i], boxes_[j]);
                        boxes_.erase(boxes_.begin() + std::ptrdiff_t(j));
                        again = true;
                    }
        }
    }
    std::vector<Bounds> boxes_;
};

void StillLayer::resolve(const render::DrawList& list, std::vector<render::Vertex>& out) {
    const render::Mesh& m = list.geometry();
    out.resize(m.indices.size() / 3 * 3);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = m.vertices[m.indices[i]];
}

std::vector<StillLayer::Extra> StillLayer::extras(Canvas& canvas, const render::DrawList& list) {
    std::vector<Extra> out;
    for (const auto& c : list.commands()) {
        if (c.kind == render::DrawList::Kind::Mesh) continue;
        Extra e;
        if (c.kind == render::DrawList::Kind::Text) {
            e.text = true;
            e.run = list.texts()[c.item];
            // Where the canvas lays it out, with a pixel's rounding either way.
            const render::Point size = canvas.measureText(e.run.text, e.run.size);
            const auto [x, y] = Canvas::textOrigin(e.run, size);
            e.box = {int(std::floor(x)) - 2, int(std::floor(y)) - 2, int(std::ceil(x + size.x)) + 2,
                     int(std::ceil(y + size.y)) + 2};
        } else {
            e.picture = list.pictures()[c.item];
            // Turned about its centre, it stays inside the circle through its corners.
            const render::Rect& d = e.picture.dest;
            const float r = std::sqrt(d.w * d.w + d.h * d.h) / 2, cx = d.x + d.w / 2, cy = d.y + d.h / 2;
            e.box = {int(std::floor(cx - r)) - 2, int(std::floor(cy - r)) - 2, int(std::ceil(cx + r)) + 2,
                     int(std::ceil(cy + r)) + 2};
        }
        out.push_back(std::move(e));
    }
    return out;
}

namespace {

uint64_t triangleKey(const render::Vertex* v) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    const auto* w = reinterpret_cast<const unsigned char*>(v);
    for (std::size_t i = 0; i + 8 <= 3 * sizeof(render::Vertex); i += 8) {
        uint64_t x;
        std::memcpy(&x, w + i, 8);
        h = (h ^ x) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    return h;
}

}  // namespace

void StillLayer::alignMiddle(std::size_t i, std::size_t iEnd, std::size_t j, std::size_t jEnd, Boxes& changed) {
    constexpr std::size_t kAgree = 8;       // triangles alike in a row before the frames count as met again
    constexpr std::size_t kLookAhead = 512;  // how far on a meeting is looked for
    const render::Vertex* cur = current_.data();
    const render::Vertex* prev = previous_.data();
    positions_.clear();
    for (std::size_t t = j; t < jEnd; ++t) positions_[triangleKey(&prev[3 * t])].push_back(static_cast<uint32_t>(t));
    auto agree = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < kAgree; ++k) {
            if (a + k >= iEnd || b + k >= jEnd) return a + k >= iEnd && b + k >= jEnd;
            if (!sameTriangle(&cur[3 * (a + k)], &prev[3 * (b + k)])) return false;
        }
        return true;
    };
    while (i < iEnd && j < jEnd) {
        if (sameTriangle(&cur[3 * i], &prev[3 * j])) {
            ++i, ++j;
            continue;
        }
        bool met = false;
        for (std::size_t di = 0; di < kLookAhead && i + di < iEnd && !met; ++di) {
            auto it = positions_.find(triangleKey(&cur[3 * (i + di)]));
            if (it == positions_.end()) continue;
            for (uint32_t p : it->second) {
                if (p < j || p - j >= kLookAhead || !agree(i + di, p)) continue;
                for (std::size_t t = i; t < i + di; ++t) changed.addTriangle(&cur[3 * t]);
                for (std::size_t t = j; t < p; ++t) changed.addTriangle(&prev[3 * t]);
                i += di;
                j = p;
                met = true;
                break;
            }
        }
        if (!met) break;
        // A meeting with nothing skipped on either side cannot happen here: the triangles differ.
    }
    for (; i < iEnd; ++i) changed.addTriangle(&cur[3 * i]);
    for (; j < jEnd; ++j) changed.addTriangle(&prev[3 * j]);
}

template <class Paint>
Canvas::Box StillLayer::redraw(Canvas& canvas, const Boxes& changed, bool comparable, render::Rgba background,
                               const Paint& paint) {
    const Canvas::Box whole{0, 0, canvas.width(), canvas.height()};
    // The boxes to draw again, on whole pixels, with room for smoothed edges.
    std::vector<Canvas::Box>& boxes = boxes_;
    boxes.clear();
    double drawn = 0;
    const double area = double(whole.x1) * whole.y1;
    if (comparable) {
        for (const Bounds& b : changed.all()) {
            const Canvas::Box box{std::max(0, int(std::floor(b.x0)) - kMargin),
                                  std::max(0, int(std::floor(b.y0)) - kMargin),
                                  std::min(whole.x1, int(std::ceil(b.x1)) + kMargin + 1),
                                  std::min(whole.y1, int(std::ceil(b.y1)) + kMargin + 1)};
            if (box.x1 <= box.x0 || box.y1 <= box.y0) continue;
            boxes.push_back(box);
            drawn += double(box.x1 - box.x0) * double(box.y1 - box.y0);
        }
    } else {
        drawn = area;
    }
    share_ = area > 0 ? std::min(1.0, drawn / area) : 1;
    if (share_ > kWholeFrame) share_ = 1;

    Canvas::Box box = whole;
    underShare_ = 0;
    if (share_ >= 1) {
        under_.objects = 0;
        canvas.clear(background);
        paint(nullptr, false);
    } else {
        // Each box afresh from the background: where two overlap, both give the same pixels.
        box = {};
        for (const Canvas::Box& b : boxes) {
            canvas.setClip(b);
            paint(&b, boxes.size() == 1);
            canvas.clearClip();
            if (box.x1 <= box.x0) box = b;
            box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
        }
    }
    known_ = true;
    width_ = canvas.width();
    height_ = canvas.height();
    background_ = background;
    return box;
}

Canvas::Box StillLayer::draw(Canvas& canvas, const render::DrawList& list, render::Rgba background) {
    resolve(list, current_);
    std::vector<Extra> now = extras(canvas, list);
    const bool comparable =
        known_ && canvas.width() == width_ && canvas.height() == height_ && background == background_;

    Boxes changed;
    if (comparable) {
        const std::size_t n = current_.size() / 3, m = previous_.size() / 3;
        if (n == m) {
            // The same number of triangles: most are the very same, one by one.
            for (std::size_t t = 0; t < n; ++t)
                if (!sameTriangle(&current_[3 * t], &previous_[3 * t])) {
                    changed.addTriangle(&current_[3 * t]);
                    changed.addTriangle(&previous_[3 * t]);
                }
        } else {
            // Something came or went: the two frames are walked side by side in
            // drawing order, and where they part, on to where they meet again.
            std::size_t lead = 0, tail = 0;
            while (lead < n && lead < m && sameTriangle(&current_[3 * lead], &previous_[3 * lead])) ++lead;
            while (tail < n - lead && tail < m - lead &&
                   sameTriangle(&current_[3 * (n - 1 - tail)], &previous_[3 * (m - 1 - tail)]))
                ++tail;
            alignMiddle(lead, n - tail, lead, m - tail, changed);
        }
        // Text and pictures that are not just as they were: where they were and are.
        for (std::size_t i = 0; i < std::max(now.size(), extras_.size()); ++i) {
            const Extra* a = i < now.size() ? &now[i] : nullptr;
            const Extra* b = i < extras_.size() ? &extras_[i] : nullptr;
            const bool same = a && b && a->text == b->text &&
                              (a->text ? a->run == b->run : a->picture == b->picture);
            if (same) continue;
            if (a) changed.add(a->box);
            if (b) changed.add(b->box);
        }
    }

    const Canvas::Box box = redraw(canvas, changed, comparable, background, [&](const Canvas::Box* b, bool) {
        if (b) canvas.clear(background);
        canvas.draw(list);
    });
    std::swap(previous_, current_);
    extras_ = std::move(now);
    return box;
}

Canvas::Box StillLayer::draw(Canvas& canvas, const render::KeptScene& scene, render::Rgba background) {
    const bool comparable = known_ && !scene.whole() && canvas.width() == width_ && canvas.height() == height_ &&
                            background == background_;
    // The list path's frames are not needed here.
    previous_.clear();
    extras_.clear();
    if (!changed_) changed_ = std::make_unique<Boxes>();
    Boxes& changed = *changed_;
    changed.clear();
    if (comparable)
        for (const render::Area& a : scene.changes()) {
            Bounds b;
            if (!a.empty()) b.add(a.x0, a.y0), b.add(a.x1, a.y1);
            changed.add(b);
        }
    return redraw(canvas, changed, comparable, background, [&](const Canvas::Box* b, bool alone) {
        if (!b) {
            // A whole frame's list is made for the moment it is drawn.
            render::DrawList whole;
            scene.fullList(whole);
            canvas.draw(whole);
            return;
        }
        drawBox(canvas, scene, *b, alone, background);
    });
}

namespace {

render::Area areaOf(const Canvas::Box& b) {
    render::Area a;
    a.add(float(b.x0), float(b.y0));
    a.add(float(b.x1), float(b.y1));
    return a;
}

Canvas::Box overlap(const Canvas::Box& a, const Canvas::Box& b) {
    const Canvas::Box o{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return o.x1 > o.x0 && o.y1 > o.y0 ? o : Canvas::Box{};
}

}  // namespace

void StillLayer::drawBox(Canvas& canvas, const render::KeptScene& scene, const Canvas::Box& changed, bool alone,
                         render::Rgba background) {
    Canvas::Box b = changed;
    render::Area area = areaOf(b);
    // Kept pixels are worth it for a box of modest size: a plate, a cake on its way.
    std::size_t pixels = std::size_t(b.x1 - b.x0) * std::size_t(b.y1 - b.y0);
    const bool small = pixels * kUnderShare <= std::size_t(canvas.width()) * std::size_t(canvas.height());
    // The objects kept under the last box are still the first of the drawing
    // order, just as they were: their pixels there hold.
    const bool reuse = alone && small && under_.objects > 0 && under_.update + 1 == scene.updates() &&
                       scene.steady() >= under_.objects && overlap(under_.box, b).x1 > 0;
    const bool going = moving_;
    moving_ = true;
    std::size_t cut = reuse ? under_.objects : (alone && small && going ? scene.steady() : 0);
    if (cut > 0 && !under_.pixels) {
        // Room for the largest such box, once for the whole motion.
        const std::size_t room = std::size_t(canvas.width()) * std::size_t(canvas.height()) / kUnderShare + 1;
        void* p = ::mmap(nullptr, room * 4, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            under_.pixels = std::unique_ptr<uint32_t, Unmap>(static_cast<uint32_t*>(p), Unmap{room * 4});
            under_.room = room;
        }
    }
    if (pixels > under_.room) cut = 0;
    // Drawn in two parts, the frame must not cut a run of one colour in two.
    if (cut > 0 && !scene.runsPartAt(cut)) cut = 0;
    if (cut > 0 && !reuse) {
        // The first pixels kept under a motion are kept for a box a little
        // larger: the boxes of a pulsing plate, each a little larger than the
        // last, then lie inside it, and nothing is copied out again. What
        // lies round the changed box is drawn again as it was.
        const int gx = (b.x1 - b.x0) / 8 + 2, gy = (b.y1 - b.y0) / 8 + 2;
        const Canvas::Box g{std::max(0, b.x0 - gx), std::max(0, b.y0 - gy), std::min(canvas.width(), b.x1 + gx),
                            std::min(canvas.height(), b.y1 + gy)};
        const std::size_t grown = std::size_t(g.x1 - g.x0) * std::size_t(g.y1 - g.y0);
        if (grown <= under_.room) {
            b = g;
            area = areaOf(b);
            pixels = grown;
            canvas.setClip(b);
        }
    }
    under_.objects = 0;
    if (cut == 0) {
        canvas.clear(background);
        scene.listWithin(area, kReach, within_);
        canvas.draw(within_);
        return;
    }
    const Canvas::Box kept = reuse ? overlap(under_.box, b) : Canvas::Box{};
    if (reuse) {
        // What the kept box does not cover is drawn afresh (often nothing), the rest copied back.
        const Canvas::Box pieces[4] = {{b.x0, b.y0, b.x1, kept.y0},
                                       {b.x0, kept.y1, b.x1, b.y1},
                                       {b.x0, kept.y0, kept.x0, kept.y1},
                                       {kept.x1, kept.y0, b.x1, kept.y1}};
        render::Area fresh;
        for (const Canvas::Box& p : pieces)
            if (p.x1 > p.x0 && p.y1 > p.y0) fresh.add(areaOf(p));
        if (!fresh.empty()) scene.listWithin(fresh, kReach, within_, 0, cut);
        canvas.keepNew(false);
        for (const Canvas::Box& p : pieces) {
            if (p.x1 <= p.x0 || p.y1 <= p.y0) continue;
            canvas.setClip(p);
            canvas.clear(background);
            canvas.draw(within_);
        }
        canvas.keepNew(true);
        const std::size_t stride = std::size_t(under_.box.x1 - under_.box.x0);
        canvas.copyIn(kept,
                      under_.pixels.get() + std::size_t(kept.y0 - under_.box.y0) * stride +
                          std::size_t(kept.x0 - under_.box.x0),
                      stride);
        underShare_ = double(kept.x1 - kept.x0) * double(kept.y1 - kept.y0) / double(pixels);
        canvas.setClip(b);
    } else {
        canvas.clear(background);
        scene.listWithin(area, kReach, within_, 0, cut);
        canvas.draw(within_);
    }
    // A box inside the kept one (a pulse shrinking) leaves it as it is: it
    // still holds what lies under the cut, for the pulse to grow back into.
    const bool inside = reuse && kept.x0 == b.x0 && kept.y0 == b.y0 && kept.x1 == b.x1 && kept.y1 == b.y1;
    if (!inside) {
        canvas.copyOut(b, under_.pixels.get(), std::size_t(b.x1 - b.x0));
        under_.box = b;
    }
    under_.objects = cut;
    under_.update = scene.updates();
    scene.listWithin(area, kReach, within_, cut, scene.drawnCount());
    canvas.draw(within_);
}

}  // namespace platform
