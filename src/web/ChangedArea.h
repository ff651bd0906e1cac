#pragma once
// Where a frame of the page differs from the one before, as a few rectangles
// of the canvas: the page keeps its last frame and draws again only inside
// them (scissored), so a swaying customer or a blinking hand costs its own
// box, not the canvas. The canvas is cut into square tiles; every area where
// something changed (render::KeptScene says where it was and where it is)
// marks the tiles under it, and runs of marked tiles become the rectangles.
#include <cstdint>
#include <vector>

#include "render/DrawList.h"
#include "render/KeptScene.h"

namespace web {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// Where the page's text run may land: it lays text out with the browser's
// fonts, so this is a bound that holds for any of them.
render::Area textBounds(const render::TextRun& run);

class ChangedArea {
public:
    static constexpr int kTile = 32;            // drawing pixels
    static constexpr std::size_t kMostBoxes = 8;   // more are joined, those that grow least first
    static constexpr double kWholeShare = 0.6;  // past this share of the canvas, too

    // The boxes of a `width` x `height` canvas to draw again where `areas`
    // changed: none when nothing did, one over the whole canvas when most.
    // The vector is this object's, kept from call to call.
    const std::vector<PixelBox>& covering(const std::vector<render::Area>& areas, int width, int height);

private:
    void mark(float x0, float y0, float x1, float y1);

    int columns_ = 0, rows_ = 0;
    std::vector<uint8_t> tiles_;
    std::vector<PixelBox> boxes_;
};

}  // namespace web
