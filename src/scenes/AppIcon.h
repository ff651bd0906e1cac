#pragma once
// The game's icon, drawn by its own art (a plate holding one slice of every
// pie): for the page's home screen and for the desktop's icon theme.
#include <string>
#include <vector>

#include "render/DrawList.h"

namespace dulcora {

// The icon as triangles in a square of `size` pixels. A maskable icon is cut
// to any shape by a phone, so it fills the square and keeps the pie inside
// the middle circle.
void drawAppIcon(render::Mesh& mesh, float size, bool maskable);

// The mesh as straight RGBA bytes (not premultiplied), `size` x `size`, each
// pixel sampled 4 x 4 times so edges stay smooth at small sizes.
std::vector<unsigned char> rasteriseIcon(const render::Mesh& mesh, int size);

// The mesh as an SVG picture of `size` x `size` units: one path for each run
// of triangles of one colour, in drawing order.
std::string iconSvg(const render::Mesh& mesh, int size);

}  // namespace dulcora
