// Frames of the level screen drawn off-screen at many window shapes: the room
// fills the window, the board and the counter stay whole and centred, an
// emptied cake leaves its cell as free-looking as a cell never used, and no
// customer in view is cut by the window's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cake/Cake.h"
#include "engine/Camera.h"
#include "engine/Game.h"
#include "host/SimDriver.h"
#include "level/LevelControl.h"
#include "orders/OrderList.h"
#include "orders/customer.h"
#include "platform/Canvas.h"
#include "render/Art.h"
#include "render/SceneDraw.h"
#include "scenes/LevelScreen.h"
#include "scenes/Palette.h"

namespace {

using render::Image;
using render::Rgba;

struct Window {
    int width, height;
};

// 9:21, phones, the design shape, square, landscape and 21:9.
const Window kWindows[] = {{1080, 2520}, {720, 1280}, {1080, 1920}, {900, 900}, {1920, 1080}, {2520, 1080}};

std::unique_ptr<dulcora::SimDriver> level(const std::string& code, Window w) {
    dulcora::SimOptions o;
    o.level = code;
    o.width = w.width;
    o.height = w.height;
    o.shuffle = false;
    return std::make_unique<dulcora::SimDriver>(o);
}

Image frame(const eng::Scene& scene, Rgba clear) {
    const eng::Game& g = scene.game();
    std::string error;
    auto canvas = platform::Canvas::offscreen(g.screenWidth(), g.screenHeight(), {}, &error);
    if (!canvas) {
        ADD_FAILURE() << "no off-screen canvas: " << error;
        return {};
    }
    render::DrawList list;
    render::drawScene(scene, list);
    canvas->clear(clear);
    canvas->draw(list);
    canvas->present();
    return canvas->readPixels();
}

// A box on the screen, in pixels.
struct Box {
    float x0, y0, x1, y1;
};

// Where an object's rectangle of `size` (world units, centred) lands on the screen.
Box screenBox(const eng::Scene& scene, const eng::GameObject* o, eng::Vec2 size) {
    const eng::Camera* cam = scene.mainCamera();
    const eng::Mat4 m = o->worldMatrix();
    const float sx = std::hypot(m.at(0, 0), m.at(1, 0)) * size.x / 2, sy = std::hypot(m.at(0, 1), m.at(1, 1)) * size.y / 2;
    const eng::Vec3 c = m.translation();
    const eng::Vec3 a = cam->worldToScreen({c.x - sx, c.y + sy, c.z}), b = cam->worldToScreen({c.x + sx, c.y - sy, c.z});
    return {a.x, a.y, b.x, b.y};
}

const char* kTen =
    "0,0_120_0_0_0_0_120_0_0_0,0_0_2_0_60_0_120_0_0_0,0_-120_1_1_0_120_0_0_0_0,0_-60_3_2_0_0_180_0_0_0,0_300_0_3_120_60_0_0_0_0,"
    "0_180_2_3_0_0_120_0_0_0,0_60_1_4_0_120_60_0_0_0,0_240_3_4_120_0_0_0_0_0,0_120_0_5_0_0_120_0_0_0,0_0_2_5_60_60_0_0_0_0";

}  // namespace

TEST(LevelLook, TheRoomFillsEveryWindowShapeAndTheBoardAndCounterStayWholeAndCentred) {
    const Rgba clear{255, 0, 255, 255};  // a colour the room never uses
    for (const Window w : kWindows) {
        auto sim = level(kTen, w);
        sim->wait(1.5);
        const eng::Scene& scene = *sim->game().scene();
        const Image img = frame(scene, clear);
        ASSERT_TRUE(img.valid());
        int bare = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) bare += img.at(x, y) == clear;
        EXPECT_EQ(bare, 0) << w.width << "x" << w.height << ": pixels the room leaves bare";
        // The tray with the board, and the counter's middle, inside the window
        // and centred across it.
        const eng::GameObject* tray = scene.find("tray");
        ASSERT_NE(tray, nullptr);
        const Box b = screenBox(scene, tray, tray->visual().size);
        EXPECT_GE(b.x0, 0) << w.width << "x" << w.height;
        EXPECT_GE(b.y0, 0) << w.width << "x" << w.height;
        EXPECT_LE(b.x1, static_cast<float>(w.width)) << w.width << "x" << w.height;
        EXPECT_LE(b.y1, static_cast<float>(w.height)) << w.width << "x" << w.height;
        EXPECT_NEAR((b.x0 + b.x1) / 2, w.width / 2.0f, 1.0f) << w.width << "x" << w.height;
        const eng::GameObject* counter = scene.find("counter");
        ASSERT_NE(counter, nullptr);
        const Box c = screenBox(scene, counter, counter->visual().size);
        EXPECT_LE(c.x0, 0) << "the counter runs off both sides, " << w.width << "x" << w.height;
        EXPECT_GE(c.x1, static_cast<float>(w.width)) << w.width << "x" << w.height;
        EXPECT_GE(c.y0, 0) << w.width << "x" << w.height;
        EXPECT_LE(c.y1, static_cast<float>(w.height)) << w.width << "x" << w.height;
    }
}

TEST(LevelLook, ASelectedPlatePulsesInsideTheTray) {
    // A cake in a corner of the board, picked: at its widest the plate with
    // its rim and shadow keeps inside the tray's outer edge.
    auto sim = level("0,0_0_0_0_360_0_0_0_0_0", {1080, 1920});
    const eng::Scene& scene = *sim->game().scene();
    const Box tray = screenBox(scene, scene.find("tray"), scene.find("tray")->visual().size);
    const Rgba clear{255, 0, 255, 255};
    const Image before = frame(scene, clear);
    sim->tap(0, 0);
    float widest = 0;
    for (int f = 0; f < 40; ++f) {
        sim->frames(1);
        widest = std::max(widest, sim->manager()->cakeAt(0, 0)->dish->localScale().x);
        const Image img = frame(scene, clear);
        // Outside the tray nothing changes while the plate beats.
        int changed = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const bool inTray = x >= tray.x0 && x < tray.x1 && y >= tray.y0 && y < tray.y1;
                if (!inTray && y > tray.y0 - 40 && !(img.at(x, y) == before.at(x, y))) ++changed;
            }
        EXPECT_EQ(changed, 0) << "frame " << f;
    }
    EXPECT_GT(widest, 1.15f) << "the plate did beat";
}

TEST(LevelLook, AnEmptiedCakesCellLooksLikeACellNeverUsed) {
    // A gives its one slice to B (or B all of its to A): one cake is emptied
    // and the other, full, served. The emptied cake's cell must look, pixel
    // for pixel, like that cell on a board where no cake ever stood near it
    // (the floor shows between the tiles, so the same cell is compared).
    for (const Window w : {Window{1080, 1920}, Window{720, 1280}}) {
        auto sim = level("0,0_0_0_0_60_0_0_0_0_0,0_0_2_0_300_0_0_0_0_0", w);
        dulcora::LevelControl& gm = *sim->manager();
        sim->tap(0, 0);
        sim->tap(1, 0);
        sim->wait(4);
        const dulcora::Cake* emptied = nullptr;
        for (const dulcora::Cake* c : gm.cakes())
            if (c->situation == dulcora::Cake::empty) emptied = c;
        ASSERT_NE(emptied, nullptr);
        auto never = level("0,0_0_3_5_360_0_0_0_0_0", w);
        never->wait(4);
        const Image img = frame(*sim->game().scene(), {0, 0, 0, 255});
        const Image ref = frame(*never->game().scene(), {0, 0, 0, 255});
        const eng::Camera* cam = sim->game().scene()->mainCamera();
        const float half = dulcora::layout::cellSize / 2 * cam->pixelsPerUnit();
        const int ex = emptied->xGrid, ey = emptied->yGrid;
        const eng::Vec3 centre = cam->worldToScreen(gm.gridObject(ex, ey)->position());
        // The cell and a little round it, where a plate's shadow would fall.
        int differing = 0, worst = 0;
        for (int y = static_cast<int>(centre.y - half) - 4; y < static_cast<int>(centre.y + half) + 4; ++y)
            for (int x = static_cast<int>(centre.x - half) - 4; x < static_cast<int>(centre.x + half) + 4; ++x) {
                const Rgba p = img.at(x, y), q = ref.at(x, y);
                const int d = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                worst = std::max(worst, d);
                differing += d > 0;
            }
        EXPECT_EQ(differing, 0) << w.width << "x" << w.height << ": cell (" << ex << ", " << ey << "), worst " << worst;
    }
}

TEST(LevelLook, NoCustomerInViewIsCutByTheWindowsEdge) {
    // A whole level served at every window shape: whatever of a customer is
    // drawn lies inside the window. The door in front hides the rest.
    for (const Window w : kWindows) {
        auto sim = level(kTen, w);
        dulcora::LevelControl& gm = *sim->manager();
        const eng::Scene& scene = *sim->game().scene();
        const eng::GameObject* door = scene.find("door");
        ASSERT_NE(door, nullptr);
        const Box doorBox = screenBox(scene, door, door->visual().size);
        int seen = 0;
        // Serve every order by hand: each full cake is made and handed over as
        // its customer walks in, and frames are checked all the while.
        for (int f = 0; f < 60 * 40 && !gm.levelFinished; ++f) {
            const int n = static_cast<int>(gm.orders().list().size());
            bool ready = false;
            for (const dulcora::Cake* c : gm.cakes())
                ready = ready || (c->isFullIndex == gm.orders().current() && c->situation != dulcora::Cake::delivered);
            const dulcora::customer* current = gm.orders().served() < n ? gm.customerAt(gm.orders().served()) : nullptr;
            if (f % 20 == 0 && current && current->cSituation != dulcora::customer::idle && !ready) {
                // Fill a cake for the current order, as merges would; mostly
                // while its customer still walks in.
                for (dulcora::Cake* c : gm.cakes()) {
                    if (c->situation != dulcora::Cake::idle || c->isFullIndex != -1) continue;
                    for (dulcora::Pie* p : c->pieList) p->pieTotalDegree = 0;
                    c->pieList[static_cast<size_t>(gm.orders().current())]->pieTotalDegree = 360;
                    c->updateCake();
                    gm.checkTask();
                    break;
                }
            }
            sim->frames(1);
            for (eng::GameObject* o : gm.customerContainer->children()) {
                const auto* c = o->getComponent<dulcora::customer>();
                if (!c || !o->activeInHierarchy() || !c->body->activeInHierarchy()) continue;
                for (const eng::GameObject* figure : c->characterList) {
                    if (!figure->activeInHierarchy()) continue;
                    const render::art::PictureInfo* info = render::art::pictureInfo(figure->visual().picture);
                    ASSERT_NE(info, nullptr);
                    Box b = screenBox(scene, figure, figure->visual().size);
                    // Hands and hearts reach a little past the picture's frame.
                    const float grow = 0.1f * (b.x1 - b.x0);
                    b.x0 -= grow;
                    b.x1 += grow;
                    // What the door covers is not drawn.
                    const float right = b.x1 > doorBox.x0 ? std::max(b.x0, doorBox.x0) : b.x1;
                    if (right <= b.x0) continue;
                    ++seen;
                    EXPECT_GE(b.x0, 0) << w.width << "x" << w.height << ", " << o->name << " at frame " << f;
                    EXPECT_LE(right, static_cast<float>(w.width)) << w.width << "x" << w.height << ", " << o->name;
                    EXPECT_GE(b.y0, 0) << w.width << "x" << w.height << ", " << o->name << " at frame " << f;
                    EXPECT_LE(b.y1, static_cast<float>(w.height)) << w.width << "x" << w.height << ", " << o->name;
                }
            }
        }
        EXPECT_TRUE(gm.levelFinished) << w.width << "x" << w.height;
        EXPECT_GT(seen, 100) << "customers were seen at " << w.width << "x" << w.height;
    }
}

TEST(LevelLook, SlicesSideBySideAreDrawnColourByColourSoTheyMeetWithoutASeam) {
    // Smooth edges of one run of triangles add up where they meet; the slices
    // on a plate are therefore drawn layer by layer, and each of a plate's
    // colours (crust, filling) comes in one run however many slices show it.
    for (int type = 0; type < 6; ++type) {
        std::string code = "0,0_0_1_2";
        for (int k = 0; k < 6; ++k) code += k == type ? "_360" : "_0";
        auto sim = level(code, {1080, 1920});
        sim->wait(0.3);  // the customer still walks in: no order picture yet
        const eng::Scene& scene = *sim->game().scene();
        render::DrawList list;
        render::drawScene(scene, list);
        const eng::Camera* cam = scene.mainCamera();
        const eng::Vec3 c = cam->worldToScreen(sim->manager()->gridObject(1, 2)->position());
        const float half = dulcora::layout::cellSize / 2 * cam->pixelsPerUnit();
        const render::Mesh& m = list.geometry();
        const eng::Color f = dulcora::palette::pie(type);
        // (The orange's segments lie apart by design; its pale pith is what
        // its slices share.)
        const Rgba filling = type == 5 ? Rgba{255, 244, 224, 255}
                                       : Rgba{static_cast<uint8_t>(std::lround(f.r * 255)),
                                              static_cast<uint8_t>(std::lround(f.g * 255)),
                                              static_cast<uint8_t>(std::lround(f.b * 255)), 255};
        int runs = 0, triangles = 0;
        bool inRun = false;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const render::Vertex& v = m.vertices[m.indices[i]];
            const bool onPlate = std::fabs(v.x - c.x) < half && std::fabs(v.y - c.y) < half;
            const bool isFilling = onPlate && Rgba{v.r, v.g, v.b, v.a} == filling;
            if (isFilling && !inRun) ++runs;
            triangles += isFilling;
            inRun = isFilling;
        }
        EXPECT_GT(triangles, 6) << "type " << type << ": six slices of filling";
        EXPECT_EQ(runs, 1) << "type " << type;
    }
}
