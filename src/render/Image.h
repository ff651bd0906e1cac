#pragma once
// A plain RGBA picture in memory: what the game paints procedurally and what
// a back end reads back from a frame. Rows top to bottom, 4 bytes a pixel
// (r, g, b, a), alpha not premultiplied.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/DrawList.h"

namespace render {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h, Rgba fill = {0, 0, 0, 0}) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
        rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = fill.r;
            rgba[i + 1] = fill.g;
            rgba[i + 2] = fill.b;
            rgba[i + 3] = fill.a;
        }
    }

    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == std::size_t(width) * std::size_t(height) * 4;
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Outside the picture reads as transparent black and writes are dropped.
    Rgba at(int x, int y) const {
        if (!contains(x, y)) return {0, 0, 0, 0};
        const uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void set(int x, int y, Rgba c) {
        if (!contains(x, y)) return;
        uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
};

}  // namespace render
