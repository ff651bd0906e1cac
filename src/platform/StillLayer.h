#pragma once
// Draws frame after frame into a canvas, drawing again only what changed at
// the back. The scene is drawn back to front, so the room, the counter and the
// board come first; while that first part of the draw list stays the same from
// frame to frame, its pixels are kept and each frame starts from them, and
// only the rest (what moves, and what lies in front of it) is rasterised.
// The result is the very pixels a full drawing gives.
#include <cstdint>
#include <vector>

#include "platform/Canvas.h"
#include "render/DrawList.h"

namespace platform {

class StillLayer {
public:
    // `list` into `canvas`, on `background`.
    void draw(Canvas& canvas, const render::DrawList& list, render::Rgba background);
    // Forgets the kept pixels (the canvas was replaced, or drawn on elsewhere).
    void reset();

    // Triangles of the last frame that were not drawn again, and of all.
    uint32_t reusedTriangles() const { return reused_; }
    uint32_t triangles() const { return static_cast<uint32_t>(current_.size() / 3); }

private:
    struct Extra {  // a text run or picture that lies between the kept triangles
        render::DrawList::Kind kind;
        uint32_t at;
        render::TextRun text;
        render::PictureDraw picture;
    };
    static void resolve(const render::DrawList& list, std::vector<render::Vertex>& out);
    static std::vector<Extra> extrasBefore(const render::DrawList& list, uint32_t index);
    static bool sameExtras(const std::vector<Extra>& a, const std::vector<Extra>& b);
    // Triangle counts: how many lead `a` and `b` alike.
    static uint32_t commonLead(const std::vector<render::Vertex>& a, const std::vector<render::Vertex>& b);
    // The last triangle at or before `t` where the canvas starts a new fill.
    static uint32_t runStartAtOrBefore(const render::DrawList& list, uint32_t t);

    std::vector<render::Vertex> current_, previous_;  // three corners a triangle
    std::vector<uint32_t> pixels_;                    // the canvas after the kept triangles
    std::vector<render::Vertex> keptTriangles_;
    std::vector<Extra> keptExtras_;
    uint32_t kept_ = 0;  // triangles in pixels_
    int width_ = 0, height_ = 0;
    render::Rgba keptBackground_;
    uint32_t reused_ = 0;
};

}  // namespace platform
