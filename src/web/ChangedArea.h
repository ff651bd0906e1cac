#pragma once
// Where two frames of the page differ, as a few rectangles of the canvas: the
// page keeps its last frame and draws again only inside them (scissored), so
// a swaying customer or a blinking hand costs its own box, not the canvas.
// The canvas is cut into square tiles; every triangle, text run or picture
// that is not just as it was marks the tiles under where it was and where it
// is, and runs of marked tiles become the rectangles.
#include <cstdint>
#include <utility>
#include <vector>

#include "render/DrawList.h"

namespace web {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

class ChangedArea {
public:
    static constexpr int kTile = 32;            // drawing pixels
    static constexpr std::size_t kMostBoxes = 8;   // more are joined, those that grow least first
    static constexpr double kWholeShare = 0.6;  // past this share of the canvas, too

    // What `now` changes of a `width` x `height` canvas showing `before`: no
    // boxes when nothing, one box over the whole canvas when most of it.
    std::vector<PixelBox> between(const render::DrawList& now, const render::DrawList& before, int width, int height);

private:
    void mark(float x0, float y0, float x1, float y1);
    void markTriangles(const render::DrawList& list, std::size_t from, std::size_t to);
    // Marks what differs between triangles [i, iEnd) of `now` and [j, jEnd) of `before`.
    void resync(const render::DrawList& now, std::size_t i, std::size_t iEnd, const render::DrawList& before,
                std::size_t j, std::size_t jEnd);
    void markExtra(const render::DrawList& list, std::size_t command);

    int columns_ = 0, rows_ = 0;
    std::vector<uint8_t> tiles_;
    std::vector<std::pair<uint64_t, uint32_t>> keys_;  // triangle key and place, for resync
};

}  // namespace web
