#pragma once
// Off-screen frames of a headless game for the front-end tests, and how much
// two of them differ in a square.
#include <cstdlib>
#include <memory>

#include "host/SimDriver.h"
#include "platform/Canvas.h"
#include "render/SceneDraw.h"

namespace {

struct Shot {
    std::unique_ptr<platform::Canvas> canvas;
    render::DrawList list;
    render::Image take(dulcora::SimDriver& sim) {
        eng::Game& g = sim.game();
        if (!canvas) canvas = platform::Canvas::offscreen(g.screenWidth(), g.screenHeight());
        if (!canvas) return {};
        render::drawScene(*g.scene(), list);
        canvas->clear({0, 0, 0, 255});
        canvas->draw(list);
        canvas->present();
        return canvas->readPixels();
    }
};

// Pixels of `a` and `b` that differ inside the square of side 2r around (x, y).
int changed(const render::Image& a, const render::Image& b, int x, int y, int r) {
    int n = 0;
    for (int j = y - r; j < y + r; ++j)
        for (int i = x - r; i < x + r; ++i) {
            const render::Rgba p = a.at(i, j), q = b.at(i, j);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }
    return n;
}

}  // namespace
