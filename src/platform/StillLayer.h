#pragma once
// Draws frame after frame into a canvas, drawing again only where the picture
// changed. The canvas keeps the last frame; the triangles, text and pictures
// that differ from it mark a few boxes (where they were and where they are),
// and only those are cleared and drawn again, with just the parts of the
// frame that reach into them. The result is the very pixels a full drawing gives.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Canvas.h"
#include "render/DrawList.h"
#include "render/KeptScene.h"

namespace platform {

class Boxes;

class StillLayer {
public:
    // The pixels kept under what moves are for a box of at most this share
    // of the canvas (a quarter of a byte a canvas pixel).
    static constexpr std::size_t kUnderShare = 16;

    StillLayer();
    ~StillLayer();
    // `list` into `canvas`, on `background`; the box round all that was drawn
    // again (empty when nothing changed, the whole canvas after a full drawing).
    Canvas::Box draw(Canvas& canvas, const render::DrawList& list, render::Rgba background);
    // The same from a kept scene just updated: what changed it says itself, and
    // only what reaches into a changed box is drawn there.
    Canvas::Box draw(Canvas& canvas, const render::KeptScene& scene, render::Rgba background);
    // Forgets the last frame (the canvas was replaced, or drawn on elsewhere).
    void reset() {
        known_ = false;
        rest();
    }
    // Nothing moves for now: what is kept for the next frame of a motion goes.
    void rest() {
        under_.pixels.reset();
        under_.room = 0;
        under_.objects = 0;
        moving_ = false;
    }

    // The share of the canvas drawn again last time, 0 to 1.
    double redrawnShare() const { return share_; }
    // The share of the box drawn again last time that came from the pixels
    // kept under what moves, 0 to 1.
    double underShare() const { return underShare_; }

private:
    struct Extra {  // a text run or picture, where it lands
        Canvas::Box box;
        bool text = false;
        render::TextRun run;
        render::PictureDraw picture;
    };
    static void resolve(const render::DrawList& list, std::vector<render::Vertex>& out);
    static std::vector<Extra> extras(Canvas& canvas, const render::DrawList& list);
    // Marks what differs between current_[i, iEnd) and previous_[j, jEnd).
    // The boxes round `changed` drawn again by `paint` (null: the whole canvas).
    template <class Paint>
    Canvas::Box redraw(Canvas& canvas, const Boxes& changed, bool comparable, render::Rgba background,
                       const Paint& paint);
    // One box of a kept scene drawn again, over the pixels kept under what moves where it can
    // (the first frame that keeps them draws a little round the changed box too).
    void drawBox(Canvas& canvas, const render::KeptScene& scene, const Canvas::Box& changed, bool alone,
                 render::Rgba background);
    void alignMiddle(std::size_t i, std::size_t iEnd, std::size_t j, std::size_t jEnd, Boxes& changed);

    std::vector<render::Vertex> current_, previous_;  // three corners a triangle
    std::vector<Extra> extras_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> positions_;  // of the last frame's triangles
    std::unique_ptr<Boxes> changed_;  // kept for its memory
    std::vector<Canvas::Box> boxes_;
    render::DrawList within_;  // what reaches into one box
    // Pages of their own, so that a motion's end gives them back to the system whole.
    struct Unmap {
        std::size_t bytes;
        void operator()(uint32_t* p) const;
    };
    // The pixels of a box as the objects drawn first, which did not change,
    // left them: the next frame of a pulse or a travel starts from them
    // instead of drawing the room, the tray and the plates beneath again.
    struct Under {
        std::unique_ptr<uint32_t, Unmap> pixels;
        std::size_t room = 0;  // pixels there is room for
        Canvas::Box box;
        std::size_t objects = 0;  // the first this many of the drawing order
        uint64_t update = 0;      // the scene's update they were drawn in
    } under_;
    double underShare_ = 0;
    // A box was drawn since the last rest: the first frame after one (a blink,
    // say) is drawn as it is, and only a motion that goes on keeps pixels.
    bool moving_ = false;
    bool known_ = false;
    int width_ = 0, height_ = 0;
    render::Rgba background_;
    double share_ = 1;
};

}  // namespace platform
