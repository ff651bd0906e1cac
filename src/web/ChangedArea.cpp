#include "ChangedArea.h"

#include <algorithm>
#include <cmath>

namespace web {
namespace {

// Smoothed edges reach a pixel or two past a shape's corners.
constexpr float kMargin = 2;

std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

render::Area textBounds(const render::TextRun& t) {
    // No glyph is wider than its size, nor reaches further than half a size above or below.
    const float w = t.size * float(codePoints(t.text) + 1), h = t.size * 1.5f;
    float x = t.x, y = t.y;
    if (t.align == render::TextAlign::Center) x -= w / 2;
    if (t.align == render::TextAlign::Right) x -= w;
    if (t.baseline == render::TextBaseline::Middle) y -= h / 2;
    if (t.baseline == render::TextBaseline::Bottom) y -= h;
    render::Area a;
    a.add(x - t.size / 2, y - t.size / 2);
    a.add(x + w, y + h);
    return a;
}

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

const std::vector<PixelBox>& ChangedArea::covering(const std::vector<render::Area>& areas, int width,
                                                   int height) {
    columns_ = std::max(1, (width + kTile - 1) / kTile);
    rows_ = std::max(1, (height + kTile - 1) / kTile);
    tiles_.assign(std::size_t(columns_) * std::size_t(rows_), 0);
    for (const render::Area& a : areas)
        if (!a.empty()) mark(a.x0, a.y0, a.x1, a.y1);

    // Runs of marked tiles in each row; runs that touch (in a row or across
    // rows) join into the box round both, and the fewest boxes that grow
    // least join while there are too many.
    std::vector<PixelBox>& boxes = boxes_;
    boxes.clear();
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
    if (covered > kWholeShare * double(width) * double(height)) boxes.assign(1, PixelBox{0, 0, width, height});
    return boxes;
}

}  // namespace web
