// The desktop keeps the scene's drawing object by object and draws again only
// what changed, only where it changed. Through random play (picks, moves,
// merges, deliveries, hints, restarts, a resize, the menu after a win) every
// frame it shows must be pixel for pixel the frame a full drawing gives, and
// the kept drawing, put together, the very draw list a full walk makes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/SimDriver.h"
#include "level/LevelTable.h"
#include "platform/Canvas.h"
#include "platform/KeptFrame.h"
#include "render/SceneDraw.h"
#include "../support/SmallCanvas.h"

namespace {

constexpr render::Rgba kBackground{24, 18, 16, 255};

std::string listDifference(const render::DrawList& a, const render::DrawList& b) {
    if (a.commands().size() != b.commands().size()) return "command count";
    for (std::size_t i = 0; i < a.commands().size(); ++i) {
        const auto &x = a.commands()[i], &y = b.commands()[i];
        if (x.kind != y.kind || x.item != y.item || x.indexBegin != y.indexBegin) return "command " + std::to_string(i);
    }
    const auto &ga = a.geometry(), &gb = b.geometry();
    if (ga.indices != gb.indices) return "indices";
    if (ga.vertices.size() != gb.vertices.size() ||
        std::memcmp(ga.vertices.data(), gb.vertices.data(), ga.vertices.size() * sizeof(render::Vertex)) != 0)
        return "vertices";
    if (a.texts() != b.texts()) return "texts";
    if (a.pictures() != b.pictures()) return "pictures";
    if (a.movesWithClock != b.movesWithClock) return "moves with the clock";
    return {};
}

struct Watcher {
    std::unique_ptr<platform::Canvas> full, kept;
    platform::KeptFrame frame;
    render::DrawList list, assembled;
    std::vector<uint32_t> a, b;
    int frames = 0, drawn = 0, partial = 0, differing = 0, listsDiffering = 0;
    double under = 0;  // shares of the redrawn boxes that came from the pixels kept under what moves
    std::string first, firstList;

    bool make(int w, int h) {
        std::string error;
        full = platform::Canvas::offscreen(w, h, {}, &error);
        kept = platform::Canvas::offscreen(w, h, {}, &error);
        frame.reset();
        return full && kept;
    }
    void operator()(const eng::Scene& scene) {
        ++frames;
        platform::Canvas::Box box;
        if (frame.draw(scene, *kept, kBackground, false, box)) {
            ++drawn;
            if (frame.redrawnShare() < 1) ++partial;
            under += frame.underShare();
        }
        kept->present();
        render::drawScene(scene, list);
        full->clear(kBackground);
        full->draw(list);
        full->present();
        frame.scene().fullList(assembled);
        if (const std::string d = listDifference(list, assembled); !d.empty() && !listsDiffering++)
            firstList = "frame " + std::to_string(scene.game().frame()) + ": " + d;
        full->savePixels(a);
        kept->savePixels(b);
        if (a != b && !differing++) {
            std::size_t i = 0;
            while (a[i] == b[i]) ++i;
            first = scene.name() + " frame " + std::to_string(scene.game().frame()) + ", pixel (" +
                    std::to_string(i % full->width()) + ", " + std::to_string(i / full->width()) + ")";
        }
    }
};

// Random taps on the board, waits of random length, now and then a hint or a restart.
void playAtRandom(dulcora::SimDriver& sim, std::mt19937& rng, int moves) {
    for (int i = 0; i < moves; ++i) {
        const int roll = int(rng() % 20);
        if (roll == 0) sim.key("H");
        else if (roll == 1 && i > moves / 2) sim.key("R");
        else sim.tap(int(rng() % 4), int(rng() % 6));
        sim.frames(1 + int(rng() % 40));
    }
}

TEST(KeptFrame, EveryFrameOfRandomPlayIsTheFrameAFullDrawingGives) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        dulcora::SimOptions o;
        o.level = dulcora::builtInLevelCodes().at(std::size_t(20 + seed));
        o.width = 360;
        o.height = 640;
        o.cursor = 0;
        o.seed = seed;
        dulcora::SimDriver sim(o);
        Watcher w;
        ASSERT_TRUE(w.make(360, 640));
        sim.game().onDraw = [&w](eng::Scene& s) { w(s); };
        sim.frames(30);
        playAtRandom(sim, rng, 25);
        // Another shape of screen: the canvas is made again and nothing kept may leak over.
        sim.game().setScreenSize(400, 720);
        ASSERT_TRUE(w.make(400, 720));
        playAtRandom(sim, rng, 10);
        sim.game().onDraw = nullptr;
        EXPECT_EQ(w.differing, 0) << "first at " << w.first;
        EXPECT_EQ(w.listsDiffering, 0) << "first at " << w.firstList;
        EXPECT_GT(w.partial, w.drawn / 2) << "most frames are drawn again only in part";
    }
}

TEST(KeptFrame, ANewPlayersDayOneAndTheMenuAfterTheWinAreKeptExactly) {
    const auto dir = std::filesystem::temp_directory_path() / ("dulcora-kept-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        dulcora::SimOptions o;
        o.dataDir = dir.string();
        o.width = 360;
        o.height = 640;
        o.cursor = 0;
        dulcora::SimDriver sim(o);
        Watcher w;
        ASSERT_TRUE(w.make(360, 640));
        sim.game().onDraw = [&w](eng::Scene& s) { w(s); };
        sim.wait(12);  // the customer walks in and settles; the tutorial hand blinks
        const int before = w.drawn;
        sim.wait(3);
        // Two pictures, 0.3 s each: ten flips in 3 s.
        EXPECT_LE(w.drawn - before, 11) << "at rest the hand's blink is all that is drawn";
        EXPECT_GE(w.drawn - before, 9);
        // The one winning move of day 1, the win, and the menu with its bar and burst.
        sim.tap(1, 1);
        sim.press(2, 4);
        sim.release(2, 4);
        sim.wait(6);
        EXPECT_EQ(sim.screen(), "_menu");
        sim.game().onDraw = nullptr;
        EXPECT_EQ(w.differing, 0) << "first at " << w.first;
        EXPECT_EQ(w.listsDiffering, 0) << "first at " << w.firstList;
    }
    std::filesystem::remove_all(dir);
}

// A picked plate pulses and a cake travels: each frame starts from the pixels
// kept under them, and stays exact when what lies under them changes meanwhile.
TEST(KeptFrame, APulseAndATravelStartFromWhatIsKeptUnderThem) {
    dulcora::SimOptions o = dulcora::busiestOnSmallCanvas(0);
    o.seed = 1;
    dulcora::SimDriver sim(o);
    Watcher w;
    ASSERT_TRUE(w.make(360, 640));
    sim.wait(12);  // the customer settles
    sim.game().onDraw = [&w](eng::Scene& s) { w(s); };
    sim.frames(5);
    struct Phase {
        const char* what;
        std::function<void()> start;
        int frames;
        double leastUnder;  // mean share of a redrawn box from kept pixels
    };
    eng::GameObject* cell = sim.game().scene()->find("0_0");
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->children().empty());
    eng::GameObject* tile = cell->children().front();
    const Phase phases[] = {
        {"a plate pulses", [&] { sim.tap(0, 0); }, 90, 0.8},
        // The tile under the pulsing plate changes: what was kept there is stale.
        {"the tile under it changes", [&] { tile->editVisual().color.g *= 0.8f; }, 20, 0.0},
        {"the cake travels", [&] { sim.tap(1, 5); }, 40, 0.4},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        p.start();
        const int drawn = w.drawn;
        const double under = w.under;
        sim.frames(p.frames);
        ASSERT_GT(w.drawn, drawn);
        EXPECT_GE((w.under - under) / (w.drawn - drawn), p.leastUnder);
    }
    sim.game().onDraw = nullptr;
    EXPECT_EQ(w.differing, 0) << "first at " << w.first;
    EXPECT_EQ(w.listsDiffering, 0) << "first at " << w.firstList;
}

TEST(KeptFrame, OneObjectChangedIsTheOnlyOneDrawnAgain) {
    dulcora::SimDriver sim(dulcora::busiestOnSmallCanvas());
    Watcher w;
    ASSERT_TRUE(w.make(360, 640));
    sim.wait(12);  // the customer settles
    for (int i = 0; i < 3; ++i) w(*sim.game().scene());
    EXPECT_EQ(w.frame.scene().redrawnCount(), 0u);
    // One plate changes colour: that plate alone is drawn into a list again.
    eng::GameObject* plate = nullptr;
    for (eng::GameObject* g : sim.game().scene()->allObjects())
        if (g->activeInHierarchy() && g->visual().shape == eng::Shape::Circle && !g->visual().screenSpace) plate = g;
    ASSERT_NE(plate, nullptr);
    plate->editVisual().color.r *= 0.5f;
    w(*sim.game().scene());
    EXPECT_EQ(w.frame.scene().redrawnCount(), 1u);
    EXPECT_LT(w.frame.redrawnShare(), 0.2);
    // And hidden, it leaves its place.
    plate->setActive(false);
    w(*sim.game().scene());
    EXPECT_EQ(w.frame.scene().redrawnCount(), 0u);
    EXPECT_GT(w.frame.redrawnShare(), 0.0);
    EXPECT_EQ(w.differing, 0) << "first at " << w.first;
}

}  // namespace
