#pragma once
// The game's art, drawn in code: the pictures by name, the pie patterns, the
// room's decorated surfaces and the particle bursts. Everything draws through
// a Pen whose frame the caller has placed.
#include <string>

#include "engine/Visual.h"
#include "render/Pen.h"

namespace render::art {

// A picture's design size and hot spot, in its own pixels (y down).
struct PictureInfo {
    float width = 0, height = 0;
    float pivotX = 0, pivotY = 0;
};

// Null when the game has no picture of that name.
const PictureInfo* pictureInfo(const std::string& name);

// What an animated picture is doing.
struct Pose {
    std::string state;   // an animation state ("idle", "walk", "hello_2", ...); empty when still
    double time = 0;     // seconds in that state
    float facing = 0;    // -1 turned to its left on screen, 0 facing the viewer, 1 to its right
    int variant = 0;     // the picture's variant
};

// Draws picture `name` into `pen`, whose frame is the picture's own pixels
// (0..width, 0..height, y down). False when there is no such picture.
bool drawPicture(Pen& pen, const std::string& name, const Pose& pose);

// Whether picture `name` in `pose` still changes as the pose's time runs on
// (a figure in motion); false once it stands still, and for still pictures.
bool pictureMoves(const std::string& name, const Pose& pose);

// A pie wedge or ring wedge of a pie type with its topping pattern, in a frame
// where angles follow Shapes' convention; `start` and `sweep` in degrees.
struct WedgeLook {
    eng::Look shows;  // a pie type, or an ornament (an arrow head, the ring's cream layer)
    Rgba colour;
    float radius = 0.5f, innerRadius = 0;
    float start = -90, sweep = -60;
    float fillet = 0;
    bool ring = false;
    // A pie wedge in layers, so that wedges side by side can be drawn layer
    // by layer (same colours together, meeting without a seam): 0 the crust
    // or rind, 1 the filling, 2 the toppings; -1 all of them.
    int layer = -1;
    static constexpr int kLayers = 3;
};
void wedge(Pen& pen, const WedgeLook& look);

// A rectangle drawn as one of the decorated panels (eng::Panel), centred on the
// origin, y down; patterns skip what lies outside pen.view().
void panel(Pen& pen, eng::Panel surface, float width, float height, float corner, Rgba colour);

// A burst of coins and sparkles at `age` seconds of a `duration`-second play,
// filling a box of `width` x `height` around the origin, y down; variant 1 is a smaller one.
void burst(Pen& pen, int variant, double age, float duration, float width, float height, Rgba colour);

}  // namespace render::art
