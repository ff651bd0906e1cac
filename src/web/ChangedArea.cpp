#include "ChangedArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace web {
namespace {

// Smoothed edges reach a pixel or two past a shape's corners.
constexpr float kMargin = 2;

bool sameTriangle(const render::DrawList& a, std::size_t i, const render::DrawList& b, std::size_t j) {
    const render::Mesh& ma = a.geometry();
    const render::Mesh& mb = b.geometry();
    for (int k = 0; k < 3; ++k)
        if (std::memcmp(&ma.vertices[ma.indices[3 * i + k]], &mb.vertices[mb.indices[3 * j + k]],
                        sizeof(render::Vertex)) != 0)
            return false;
    return true;
}

uint64_t triangleKey(const render::DrawList& list, std::size_t t) {
    const render::Mesh& m = list.geometry();
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < 3; ++k) {
        uint32_t w[3];
        std::memcpy(w, &m.vertices[m.indices[3 * t + k]], sizeof w);
        for (uint32_t x : w) {
            h = (h ^ x) * 0xff51afd7ed558ccdull;
            h ^= h >> 29;
        }
    }
    return h;
}

std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void ChangedArea::mark(float x0, float y0, float x1, float y1) {
    if (!(x1 >= x0) || !(y1 >= y0)) return;  // NaN or empty
    const float right = float(columns_ * kTile), bottom = float(rows_ * kTile);
    if (x1 + kMargin < 0 || y1 + kMargin < 0 || x0 - kMargin >= right || y0 - kMargin >= bottom) return;
    // On the canvas before whole numbers are made of it, however far off a corner lies.
    auto tile = [](float v, float end, int count) {
        return std::clamp(int(std::clamp(v, 0.0f, end - 1) / kTile), 0, count - 1);
    };
    const int c0 = tile(x0 - kMargin, right, columns_), c1 = tile(x1 + kMargin, right, columns_);
    const int r0 = tile(y0 - kMargin, bottom, rows_), r1 = tile(y1 + kMargin, bottom, rows_);
    for (int r = r0; r <= r1; ++r) std::fill(&tiles_[r * columns_ + c0], &tiles_[r * columns_ + c1] + 1, 1);
}

void ChangedArea::markTriangles(const render::DrawList& list, std::size_t from, std::size_t to) {
    const render::Mesh& m = list.geometry();
    for (std::size_t t = from; t < to; ++t) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const render::Vertex& v = m.vertices[m.indices[3 * t + k]];
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        mark(x0, y0, x1, y1);
    }
}

void ChangedArea::markExtra(const render::DrawList& list, std::size_t command) {
    const auto& c = list.commands()[command];
    if (c.kind == render::DrawList::Kind::Text) {
        // The page lays text out with the browser's fonts: no glyph is wider
        // than its size, nor reaches further than half a size above or below.
        const render::TextRun& t = list.texts()[c.item];
        const float w = t.size * float(codePoints(t.text) + 1), h = t.size * 1.5f;
        float x = t.x, y = t.y;
        if (t.align == render::TextAlign::Center) x -= w / 2;
        if (t.align == render::TextAlign::Right) x -= w;
        if (t.baseline == render::TextBaseline::Middle) y -= h / 2;
        if (t.baseline == render::TextBaseline::Bottom) y -= h;
        mark(x - t.size / 2, y - t.size / 2, x + w, y + h);
    } else if (c.kind == render::DrawList::Kind::Picture) {
        // Turned about its centre, it stays inside the circle through its corners.
        const render::Rect& d = list.pictures()[c.item].dest;
        const float r = std::sqrt(d.w * d.w + d.h * d.h) / 2, cx = d.x + d.w / 2, cy = d.y + d.h / 2;
        mark(cx - r, cy - r, cx + r, cy + r);
    }
}

void ChangedArea::resync(const render::DrawList& now, std::size_t i, std::size_t iEnd, const render::DrawList& before,
                         std::size_t j, std::size_t jEnd) {
    // Where the frames part, the next place where a run of triangles agrees
    // again is looked for a little way on in both; what lies between changed.
    constexpr std::size_t kAgree = 8, kLookAhead = 4096;
    // The triangles of `before` by their key, sorted, so a frame costs no allocation once warm.
    keys_.clear();
    for (std::size_t t = j; t < jEnd; ++t) keys_.emplace_back(triangleKey(before, t), uint32_t(t));
    std::sort(keys_.begin(), keys_.end());
    auto agree = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < kAgree; ++k) {
            if (a + k >= iEnd || b + k >= jEnd) return a + k >= iEnd && b + k >= jEnd;
            if (!sameTriangle(now, a + k, before, b + k)) return false;
        }
        return true;
    };
    while (i < iEnd && j < jEnd) {
        if (sameTriangle(now, i, before, j)) {
            ++i, ++j;
            continue;
        }
        // The first triangle on in `now` that starts a run met again in `before`.
        bool met = false;
        for (std::size_t di = 0; di < kLookAhead && i + di < iEnd && !met; ++di) {
            const uint64_t key = triangleKey(now, i + di);
            // The first place at or after j with this key.
            auto at = std::lower_bound(keys_.begin(), keys_.end(), std::pair<uint64_t, uint32_t>{key, uint32_t(j)});
            for (; at != keys_.end() && at->first == key && !met; ++at) {
                const std::size_t p = at->second;
                if (p - j >= kLookAhead) break;
                if (!agree(i + di, p)) continue;
                markTriangles(now, i, i + di);
                markTriangles(before, j, p);
                i += di;
                j = p;
                met = true;
                break;
            }
        }
        if (!met) break;
    }
    markTriangles(now, i, iEnd);
    markTriangles(before, j, jEnd);
}

std::vector<PixelBox> ChangedArea::between(const render::DrawList& now, const render::DrawList& before, int width,
                                           int height) {
    columns_ = std::max(1, (width + kTile - 1) / kTile);
    rows_ = std::max(1, (height + kTile - 1) / kTile);
    tiles_.assign(std::size_t(columns_) * std::size_t(rows_), 0);

    // Triangles: the frames walked from both ends while they agree; with the
    // same count, one by one; what is left in the middle changed.
    const std::size_t n = now.geometry().triangleCount(), m = before.geometry().triangleCount();
    if (n == m) {
        for (std::size_t t = 0; t < n; ++t)
            if (!sameTriangle(now, t, before, t)) {
                markTriangles(now, t, t + 1);
                markTriangles(before, t, t + 1);
            }
    } else {
        std::size_t lead = 0, tail = 0;
        while (lead < n && lead < m && sameTriangle(now, lead, before, lead)) ++lead;
        while (tail < n - lead && tail < m - lead && sameTriangle(now, n - 1 - tail, before, m - 1 - tail)) ++tail;
        resync(now, lead, n - tail, before, lead, m - tail);
    }
    // Text runs and pictures, by their order among their own kind.
    auto extras = [](const render::DrawList& l) {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < l.commands().size(); ++i)
            if (l.commands()[i].kind != render::DrawList::Kind::Mesh) out.push_back(i);
        return out;
    };
    const std::vector<std::size_t> a = extras(now), b = extras(before);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size() && i < b.size()) {
            const auto& ca = now.commands()[a[i]];
            const auto& cb = before.commands()[b[i]];
            const bool same =
                ca.kind == cb.kind &&
                (ca.kind == render::DrawList::Kind::Text ? now.texts()[ca.item] == before.texts()[cb.item]
                                                          : now.pictures()[ca.item] == before.pictures()[cb.item]);
            if (same) continue;
        }
        if (i < a.size()) markExtra(now, a[i]);
        if (i < b.size()) markExtra(before, b[i]);
    }

    // Runs of marked tiles in each row; runs that touch (in a row or across
    // rows) join into the box round both, and the fewest boxes that grow
    // least join while there are too many.
    std::vector<PixelBox> boxes;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_;) {
            if (!tiles_[std::size_t(r * columns_ + c)]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < columns_ && tiles_[std::size_t(r * columns_ + e)]) ++e;
            boxes.push_back({c * kTile, r * kTile, e * kTile, (r + 1) * kTile});
            c = e;
        }
    auto area = [](const PixelBox& b) { return double(b.x1 - b.x0) * double(b.y1 - b.y0); };
    auto join = [](const PixelBox& a, const PixelBox& b) {
        return PixelBox{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    auto touch = [](const PixelBox& a, const PixelBox& b) {
        return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
    };
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (!touch(boxes[i], boxes[j])) continue;
                boxes[i] = join(boxes[i], boxes[j]);
                boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                again = true;
                j = i;
            }
    }
    while (boxes.size() > kMostBoxes) {
        std::size_t bi = 0, bj = 1;
        double least = 1e300;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const double g = area(join(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (g < least) least = g, bi = i, bj = j;
            }
        boxes[bi] = join(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(bj));
    }
    double covered = 0;
    for (PixelBox& b : boxes) {
        b.x1 = std::min(b.x1, width);
        b.y1 = std::min(b.y1, height);
        covered += area(b);
    }
    if (covered > kWholeShare * double(width) * double(height)) return {PixelBox{0, 0, width, height}};
    return boxes;
}

}  // namespace web
