// The desktop keeps the last frame and draws again only the box where the
// picture changed. Every frame it shows must be the very frame a full drawing
// gives: checked pixel for pixel through real play on the busiest level, with
// picks, moves, merges, deliveries, text and a resize of the canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/SimDriver.h"
#include "level/LevelTable.h"
#include "platform/Canvas.h"
#include "platform/StillLayer.h"
#include "render/SceneDraw.h"
#include "../support/SmallCanvas.h"

namespace {

constexpr render::Rgba kBackground{24, 18, 16, 255};

struct Pair {
    std::unique_ptr<platform::Canvas> full, kept;
    platform::StillLayer still;
    render::DrawList list;
    std::vector<uint32_t> a, b;
    int frames = 0, differing = 0, partial = 0;
    double keptShare = 0;  // summed over the partly drawn frames
    std::string firstDifference;

    bool make(int w, int h) {
        std::string error;
        full = platform::Canvas::offscreen(w, h, {}, &error);
        kept = platform::Canvas::offscreen(w, h, {}, &error);
        still.reset();
        return full && kept;
    }
    void frame(const eng::Scene& scene) {
        render::drawScene(scene, list);
        full->clear(kBackground);
        full->draw(list);
        full->present();
        still.draw(*kept, list, kBackground);
        kept->present();
        full->savePixels(a);
        kept->savePixels(b);
        ++frames;
        if (still.redrawnShare() < 1) {
            ++partial;
            keptShare += 1 - still.redrawnShare();
        }
        if (a != b && !differing++) {
            std::size_t i = 0;
            while (a[i] == b[i]) ++i;
            firstDifference = "frame " + std::to_string(scene.game().frame()) + ", pixel (" +
                              std::to_string(i % full->width()) + ", " + std::to_string(i / full->width()) + ")";
        }
    }
};

TEST(StillLayer, EveryFrameOfPlayIsTheFrameAFullDrawingGives) {
    dulcora::SimDriver sim(dulcora::busiestOnSmallCanvas(0));
    Pair p;
    ASSERT_TRUE(p.make(360, 640));
    sim.game().onDraw = [&p](eng::Scene& s) { p.frame(s); };
    sim.wait(1.5);
    // Cakes picked and sent across the board: lines, pulses, transfers, merges.
    for (int x = 0; x < 4; x += 3)
        for (int y = 0; y < 6; ++y) {
            sim.tap(x, y);
            sim.wait(0.1);
            sim.tap((x + 1) % 4, (y + 3) % 6);
            sim.wait(0.4);
        }
    // The screen changes shape: the canvas is made again and nothing kept may leak over.
    sim.game().setScreenSize(600, 900);
    ASSERT_TRUE(p.make(600, 900));
    sim.wait(1);
    sim.game().onDraw = nullptr;
    EXPECT_EQ(p.differing, 0) << "first at " << p.firstDifference;
    EXPECT_GT(p.partial, p.frames / 2) << "most frames are drawn again only in part";
    EXPECT_GT(p.keptShare / std::max(1, p.partial), 0.5) << "and keep most of the frame";
}

TEST(StillLayer, AChangeAtTheBackIsDrawnAgainInFull) {
    dulcora::SimDriver sim(dulcora::busiestOnSmallCanvas());
    Pair p;
    ASSERT_TRUE(p.make(360, 640));
    sim.wait(1);
    for (int i = 0; i < 3; ++i) p.frame(*sim.game().scene());
    EXPECT_EQ(p.still.redrawnShare(), 0.0) << "a frame that did not change is not drawn again";
    // Everything changes colour, the back of the room too: nothing may be kept.
    for (eng::GameObject* g : sim.game().scene()->allObjects())
        if (g->activeInHierarchy() && g->visual().shape != eng::Shape::None) g->editVisual().color.g *= 0.5f;
    p.frame(*sim.game().scene());
    EXPECT_EQ(p.still.redrawnShare(), 1.0);
    EXPECT_EQ(p.differing, 0) << p.firstDifference;
}

}  // namespace
