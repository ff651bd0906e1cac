#pragma once
// The busiest level-screen frame the game can show, built from shapes alone:
// a full 4 x 6 board with 16 cakes, four of them on the move with their path
// lines, ten customers, speech bubble, step tray and labels. Benchmarks and
// back-end tests draw it to keep the frame budget honest.
#include <string>
#include <vector>

#include "render/DrawList.h"

namespace render {

struct PictureNeed {
    std::string name;
    int width, height;
};

enum class CakeLoad {
    FullPlates,  // every plate full: six wedges, ring wedges with their inner layer
    EveryWedge,  // all six slots of every cake show all six wedges, stacked: 36 a cake
};

// Appends the frame for a screen of the given size (laid out for 1080 x 1920
// and scaled). `phase` (0 to 1) moves the travelling cakes along their paths.
void buildBusyFrame(DrawList& out, float width = 1080, float height = 1920, float phase = 0.5f,
                    CakeLoad load = CakeLoad::FullPlates);

// The pictures the frame names, with the size it expects them at.
std::vector<PictureNeed> busyFramePictures();

}  // namespace render
