// Frames drawn off-screen from the game's own scenes show what the state says:
// wedges per pie type, the path line of a move, the full look's closed cuts,
// the warning after a refused move; and the walker's own rules (depth order,
// upright figures, bar fill, line width, the picture catalogue).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cake/Cake.h"
#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Game.h"
#include "host/SimDriver.h"
#include "cake/Cake.h"
#include "level/Board.h"
#include "overlays/CursorCanvas.h"
#include "platform/Canvas.h"
#include "render/SceneDraw.h"
#include "scenes/LevelScreen.h"
#include "scenes/Palette.h"

namespace {

using render::Image;
using render::Rgba;

// Turns a 0 to 1 colour into bytes, rounding to the nearest: 0.5 becomes 128. The clamp keeps
// values outside the range from wrapping round in a byte, so 1.2 gives 255 and -0.1 gives 0.
Rgba rgba(const eng::Color& c) {
    auto u = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

// Sum of the channel differences, from 0 for the same colour to 765 for black against white. Alpha
// is left out. The bytes widen to int before the subtraction, so it cannot wrap.
int distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The frame a scene shows on a canvas of the game's screen size.
class Frames {
public:
    Image draw(const eng::Scene& scene) {
        const eng::Game& g = scene.game();
        // The canvas is kept from call to call and replaced when the scene's screen size differs,
        // since pixel positions found through the camera fit the frame only at equal sizes.
        if (!canvas_ || canvas_->width() != g.screenWidth() || canvas_->height() != g.screenHeight()) {
            std::string error;
            canvas_ = platform::Canvas::offscreen(g.screenWidth(), g.screenHeight(), {}, &error);
            // A fatal assertion needs a function that returns nothing, so this records the failure
            // and the next check returns an empty image.
            if (!canvas_) ADD_FAILURE() << "no off-screen canvas: " << error;
        }
        if (!canvas_) return {};
        render::drawScene(scene, list_);
        canvas_->clear({0, 0, 0, 255});
        canvas_->draw(list_);
        canvas_->present();
        return canvas_->readPixels();
    }
    const render::DrawList& list() const { return list_; }

private:
    std::unique_ptr<platform::Canvas> canvas_;
    render::DrawList list_;
};

struct Px {
    int x, y;
};

// Floor picks the pixel that contains the point. A plain cast would round towards zero and put
// -0.3 into pixel 0 instead of -1. Depth is dropped, and the result may lie outside the frame.
Px pixelOf(const eng::Scene& scene, eng::Vec3 world) {
    const eng::Vec3 s = scene.mainCamera()->worldToScreen(world);
    return {static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y))};
}

// The middle of wedge `w`, `reach` units out from the plate's centre.
eng::Vec3 wedgeMiddle(const eng::GameObject* w, float reach) {
    // A wedge covers 60 degrees, so its middle is 30 from its edge, here on the negative side. A
    // reach of 0.33 gives the local point (-0.165, 0, 0.286), which the wedge's world matrix then
    // turns and moves along with its cake.
    const float a = eng::deg2rad(-30.0f);
    return w->worldMatrix().transformPoint({std::sin(a) * reach, 0, std::cos(a) * reach});
}

// Where a wedge of each type shows its own filling, clear of its topping.
float sampleReach(int type) { return type == 4 ? 0.64f : 0.33f; }

// Pixels of `colour` (within `tolerance`) inside a circle of `radius` units around a world point.
int countNear(const Image& img, const eng::Scene& scene, eng::Vec3 centre, float radius, Rgba colour, int tolerance,
              float innerRadius = 0) {
    const eng::Camera* cam = scene.mainCamera();
    // The radii come in world units and are turned into pixels here, so the same call covers the
    // same area at any screen size. The pixel counts do grow with the size, so limits on them hold
    // for one size.
    const float r = radius * cam->pixelsPerUnit(), ri = innerRadius * cam->pixelsPerUnit();
    const eng::Vec3 c = cam->worldToScreen(centre);
    int n = 0;
    for (int y = static_cast<int>(c.y - r) - 1; y <= static_cast<int>(c.y + r) + 1; ++y)
        for (int x = static_cast<int>(c.x - r) - 1; x <= static_cast<int>(c.x + r) + 1; ++x) {
            const float d = std::hypot(x + 0.5f - c.x, y + 0.5f - c.y);
            // Keeps a ring between ri and r. With the default inner radius of 0 the second test
            // never holds and the whole disc is counted.
            if (d > r || d < ri) continue;
            if (distance(img.at(x, y), colour) <= tolerance) ++n;
        }
    return n;
}

// Starts a level from its code at a given screen size. The full look test asks for twice the
// default size and no shuffling; the others take the defaults.
std::unique_ptr<dulcora::SimDriver> level(const std::string& code, int width = 540, int height = 960,
                                          bool shuffle = true) {
    dulcora::SimOptions o;
    o.level = code;
    o.width = width;
    o.height = height;
    o.shuffle = shuffle;
    return std::make_unique<dulcora::SimDriver>(o);
}

// Wedges of `type` that the frame shows on a cake: its slot's six wedge
// places whose middle pixel has the type's filling.
int wedgesShown(const Image& img, const eng::Scene& scene, const dulcora::Cake* cake, int type) {
    const eng::GameObject* slot = cake->pieList[static_cast<size_t>(type)]->gameObject();
    const Rgba want = rgba(dulcora::palette::pie(type));
    int n = 0;
    for (int k = 0; k < 6; ++k) {
        // Each place is judged by one pixel, at a reach that depends on the type because the
        // topping of type 4 covers a different part of the wedge.
        const Px p = pixelOf(scene, wedgeMiddle(slot->child(k), sampleReach(type)));
        // The match is exact. A place that is empty or belongs to another type shows a different
        // colour and adds nothing.
        n += img.at(p.x, p.y) == want;
    }
    return n;
}

// Compares the picture with the state as it is now, so the image must be drawn after the last step
// of the simulation and before the next one.
void expectWedgesFollowTheDegrees(const Image& img, dulcora::SimDriver& sim, const std::string& when) {
    const eng::Scene& scene = *sim.game().scene();
    for (const dulcora::Cake* cake : sim.cakes()) {
        // A cake that is no longer active, such as a delivered one, is not drawn, so its degrees
        // have nothing to be compared with.
        if (!cake->gameObject()->activeInHierarchy()) continue;
        for (int type = 0; type < 6; ++type) {
            // One wedge stands for 60 degrees: 120 gives 2 and 0 gives 0. Types with no degrees
            // are checked too, so a wedge that should have gone is noticed.
            const int want = static_cast<int>(cake->pieList[static_cast<size_t>(type)]->pieTotalDegree) / 60;
            EXPECT_EQ(wedgesShown(img, scene, cake, type), want)
                << when << ": cake on (" << cake->xGrid << ", " << cake->yGrid << "), type " << type;
        }
    }
}

struct WedgeCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits, as
    // GoogleTest requires.
    const char* name;
    const char* code;
    std::vector<std::array<int, 2>> taps;  // cells tapped after the set-up, in order
};

// GoogleTest finds this by its name and uses it to print the parameter in messages; otherwise it
// would fall back to a dump of raw bytes.
void PrintTo(const WedgeCase& c, std::ostream* os) { *os << c.name; }

class SceneDrawWedges : public ::testing::TestWithParam<WedgeCase> {};

TEST_P(SceneDrawWedges, EachCakeShowsOneWedgePerSixtyDegreesOfEachType) {
    const WedgeCase& c = GetParam();
    auto sim = level(c.code);
    Frames frames;
    expectWedgesFollowTheDegrees(frames.draw(*sim->game().scene()), *sim, "at set-up");
    // Cases without taps are about the set-up alone, which has been checked by now.
    if (c.taps.empty()) return;
    for (const auto& t : c.taps) sim->tap(t[0], t[1]);
    sim->wait(4);  // the move, every transfer it sets off, and a delivery if one follows
    expectWedgesFollowTheDegrees(frames.draw(*sim->game().scene()), *sim, "after the move");
}

// After the leading number, a code lists cakes separated by commas. The third and fourth numbers
// of a cake are its cell and the last six its degrees for each type. The first cake of AfterAMerge
// stands on (1, 1) with 120 of type 0 and 60 of type 2, so the frame must show two wedges and one.
INSTANTIATE_TEST_SUITE_P(
    Boards, SceneDrawWedges,
    ::testing::Values(
        WedgeCase{"EveryTypeTurned", "0,0_0_0_0_60_60_60_60_60_60,0_120_2_2_0_0_0_120_0_240,0_300_3_5_180_0_0_0_180_0", {}},
        WedgeCase{"SingleTypes", "0,0_0_1_1_300_0_0_0_0_0,0_60_2_3_0_0_0_0_240_0,0_240_0_5_0_0_0_0_0_120", {}},
        // (1, 1) goes next to (1, 3): the raspberry flows over and the plates change.
        WedgeCase{"AfterAMerge", "0,0_0_1_1_120_0_60_0_0_0,0_0_1_4_180_0_0_0_0_60,0_0_3_0_0_240_0_0_0_0", {{{1, 1}}, {{1, 3}}}}),
    [](const ::testing::TestParamInfo<WedgeCase>& info) { return std::string(info.param.name); });

TEST(SceneDraw, PathLineRunsAheadOfAMovingCakeAndIsGoneOnArrival) {
    auto sim = level("0,0_0_0_0_60_0_0_0_0_0,0_0_3_5_0_0_60_0_0_0");
    Frames frames;
    const eng::Scene& scene = *sim->game().scene();
    // Cell (0, 4) lies on the way from (0, 0) to (0, 5), and no cake stands there, so what appears
    // on it during the move is the line.
    const eng::GameObject* ahead = sim->board()->gridObject(0, 4);
    ASSERT_NE(ahead, nullptr);
    const Px p = pixelOf(scene, ahead->position());
    const Rgba before = frames.draw(scene).at(p.x, p.y);
    const Rgba line = rgba(dulcora::palette::line);
    // Guards the checks that follow. If the bare cell were already close to the line's colour, a
    // distance under 40 would prove nothing.
    ASSERT_GT(distance(before, line), 60) << "the empty cell must not look like the line to begin with";

    sim->tap(0, 0);
    sim->tap(0, 5);
    // Three frames are enough for the line to appear while the cake is still short of the sampled
    // cell.
    sim->frames(3);
    const Image moving = frames.draw(scene);
    EXPECT_LT(distance(moving.at(p.x, p.y), line), 40) << "the line should cross the cell still ahead";
    // It is as thick as the screen is wide, in fiftieths: a tenth of a cell off its middle it is still there.
    const int off = static_cast<int>(scene.game().screenWidth() * 20 / 1000 / 2) - 2;
    // At a width of 540 the line is 10.8 pixels thick, about 5 to a side, so off is 3 and still on
    // the line. The next sample, 6 further out, is at 9 and clear of it.
    EXPECT_LT(distance(moving.at(p.x + off, p.y), line), 40);
    EXPECT_GT(distance(moving.at(p.x + off + 6, p.y), line), 40);

    sim->wait(2);
    ASSERT_EQ(sim->board()->cakeObject(0, 5) != nullptr, true) << "the cake should have arrived";
    // Exact equality with the first frame also catches a faint remainder of the line.
    EXPECT_EQ(frames.draw(scene).at(p.x, p.y), before) << "after arrival the line draws nothing";
}

// Two whole cakes of one type: at the customer's arrival one is served and the
// other waits on the board, full, with the full look.
class SceneDrawFullLook : public ::testing::TestWithParam<int> {};

TEST_P(SceneDrawFullLook, SlicesMeetFlushOnceTheCakeIsFull) {
    const int type = GetParam();
    std::string degrees;
    // Gives the chosen type 360 degrees and the rest 0, so type 2 yields 0_0_360_0_0_0. Both cakes
    // get the same string.
    for (int k = 0; k < 6; ++k) degrees += (k ? "_" : "") + std::string(k == type ? "360" : "0");
    // Twice the default size makes the narrow gaps between slices cover more pixels, so they can
    // be counted reliably.
    auto sim = level("0,0_0_0_0_" + degrees + ",0_0_3_5_" + degrees, 1080, 1920, false);
    Frames frames;
    const eng::Scene& scene = *sim->game().scene();
    const Rgba well = rgba(dulcora::palette::plateWell);
    const Rgba chocolate = rgba(dulcora::palette::pie(4));

    // Where the cut edges leave the plate showing: between filleted wedges near
    // the middle (or, for the ring, between the turned inner layers).
    auto gaps = [&](const Image& img, const dulcora::Cake* cake) {
        const eng::Vec3 c = cake->gameObject()->position();
        // For type 4 two things are counted: its chocolate showing in the ring from 0.45 to 0.53,
        // and the plate showing from 0.33 to 0.64. The hole in the middle is plate even when the
        // cake is full, so the inner radius has to leave it out.
        if (type == 4) return countNear(img, scene, c, 0.53f, chocolate, 8, 0.45f) + countNear(img, scene, c, 0.64f, well, 8, 0.33f);
        return countNear(img, scene, c, 0.6f, well, 8);
    };
    std::vector<dulcora::Cake*> cakes = sim->cakes();
    ASSERT_EQ(cakes.size(), 2u);
    const Image before = frames.draw(scene);
    for (const dulcora::Cake* cake : cakes) {
        // Full in degrees is not yet the full look. The index stays at -1 until the cake is found
        // to be full, and then holds the type.
        ASSERT_EQ(cake->isFullIndex, -1);
        // The gaps must be there first, or finding none at the end would say nothing about the
        // full look.
        EXPECT_GT(gaps(before, cake), 0) << "filleted wedges should leave the plate showing between them";
    }

    sim->wait(1.5);  // the first customer arrives and the full cakes are found
    const dulcora::Cake* waiting = nullptr;
    // Which of the two cakes is served is not assumed. The one still active and not marked as
    // delivered is the one whose slices are examined.
    for (const dulcora::Cake* cake : cakes)
        if (cake->gameObject()->activeInHierarchy() && cake->situation != dulcora::Cake::delivered) waiting = cake;
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(waiting->isFullIndex, type);
    sim->wait(1.0);  // the delivered cake has flown off the board
    EXPECT_EQ(gaps(frames.draw(scene), waiting), 0) << "the full look leaves no gap between the slices";
}

INSTANTIATE_TEST_SUITE_P(Types, SceneDrawFullLook, ::testing::Values(0, 1, 2, 3, 4));

TEST(SceneDraw, WarningSignShowsOverARefusedCellForItsWobbleOnly) {
    // (0, 0) is walled in by the two cakes beside it.
    auto sim = level("0,0_0_1_0_60_0_0_0_0_0,0_0_0_1_0_60_0_0_0_0,0_0_3_5_0_0_60_0_0_0");
    Frames frames;
    const eng::Scene& scene = *sim->game().scene();
    const eng::Vec3 cell = sim->board()->gridObject(0, 0)->position();
    const Rgba signRed{190, 40, 40, 255};
    // The count before the taps must be 0, so that red found later can come from the sign and not
    // from something already lying near the cell.
    EXPECT_EQ(countNear(frames.draw(scene), scene, cell, 0.7f, signRed, 12), 0);
    // The first tap picks the cake on (3, 5) and the second asks it to go to (0, 0). That cell is
    // empty but cannot be reached, since both ways into it are taken.
    sim->tap(3, 5);
    sim->tap(0, 0);
    sim->frames(2);
    EXPECT_GT(countNear(frames.draw(scene), scene, cell, 0.7f, signRed, 12), 200) << "the sign should stand on the refused cell";
    sim->wait(1.2);
    EXPECT_EQ(countNear(frames.draw(scene), scene, cell, 0.7f, signRed, 12), 0) << "the sign hides when its wobble ends";
}

// A small screen of our own to check the walker's rules on.
class SceneDrawRules : public ::testing::Test {
protected:
    // The screen is registered once, and its builder calls whatever build holds at that moment.
    // Each load can therefore show different content under the same name.
    void SetUp() override {
        game.setScreenSize(270, 480);
        game.registerScreen("t", [this](eng::Scene& s) {
            dulcora::addMainCamera(s);
            if (build) build(s);
        });
    }
    // Stores the builder, then loads the screen, which runs it. The order matters, because loading
    // first would build the previous content. The reference is to the game's current scene, so
    // take it anew after each load.
    const eng::Scene& load(std::function<void(eng::Scene&)> b) {
        build = std::move(b);
        game.loadScreenNow("t");
        return *game.scene();
    }
    // The rectangle is centred on its position: 2 wide at x = -1, it spans -2 to 0. The overlaps
    // sampled in the tests are worked out from that.
    static eng::GameObject* rect(eng::Scene& s, const std::string& name, eng::Color c, eng::Vec3 at, eng::Vec2 size = {2, 2}) {
        eng::GameObject* o = s.createObject(name);
        o->editVisual().shape = eng::Shape::Rect;
        o->editVisual().color = c;
        o->editVisual().size = size;
        o->setLocalPosition(at);
        return o;
    }
    // The box of pixels that differ from the background.
    struct Box {
        // The starting values form an empty box, and x1 stays at -1 if nothing is drawn. The tests
        // use that as their sign for an empty frame. Width and height mean something only once a
        // pixel has been found.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        int width() const { return x1 - x0 + 1; }
        int height() const { return y1 - y0 + 1; }
    };
    static Box drawn(const Image& img) {
        Box b;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (!(img.at(x, y) == Rgba{0, 0, 0, 255})) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }

    eng::Game game;
    Frames frames;
    std::function<void(eng::Scene&)> build;
};

TEST_F(SceneDrawRules, NearerObjectsCoverFartherOnesThenSortOrderThenCreationOrder) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    const eng::Scene& s = load([](eng::Scene& sc) {
        // Made nearest first, so creation order alone would get depth wrong.
        rect(sc, "near", {1, 0, 0, 1}, {-1, 0, 1});
        rect(sc, "far", {0, 1, 0, 1}, {-0.5f, 0, 2});
        // Same depth: a higher sort order wins although made first.
        rect(sc, "top", {0, 0, 1, 1}, {1.5f, 0, 1})->editVisual().sortOrder = 1;
        rect(sc, "below", {0, 1, 0, 1}, {2, 0, 1});
        // Same depth and order: the later one wins.
        rect(sc, "first", {0, 1, 0, 1}, {0, 4, 1});
        rect(sc, "second", {0, 0, 1, 1}, {0.5f, 4, 1});
    });
    const Image img = frames.draw(s);
    auto at = [&](float x, float y) {
        const Px p = pixelOf(s, {x, y, 0});
        return img.at(p.x, p.y);
    };
    // near spans x -2 to 0 and far -1.5 to 0.5, so both cover -0.75. The smaller z is the nearer
    // one, and it must win although far was made later.
    EXPECT_EQ(at(-0.75f, 0.5f), red) << "the nearer rectangle covers the farther";
    // top spans 0.5 to 2.5 and below 1 to 3, so the sample at 1.75 lies in both.
    EXPECT_EQ(at(1.75f, 0.5f), blue) << "the higher sort order covers at equal depth";
    EXPECT_EQ(at(0.25f, 4.5f), blue) << "at equal depth and order the later object covers";
    // This point lies in first but not in second, which starts at -0.5. It shows that first was
    // drawn at all and is merely covered in the overlap.
    EXPECT_EQ(at(-0.75f, 4.5f), green);
}

TEST_F(SceneDrawRules, InactiveObjectsAndTheirChildrenDrawNothing) {
    const eng::Scene& s = load([](eng::Scene& sc) {
        eng::GameObject* parent = rect(sc, "parent", {1, 0, 0, 1}, {0, 0, 1});
        rect(sc, "child", {0, 1, 0, 1}, {0, 0, -0.5f})->setParent(parent, true);
        // Only the parent is switched off. The child is never touched itself, so it has to vanish
        // through its parent.
        parent->setActive(false);
    });
    EXPECT_EQ(drawn(frames.draw(s)).x1, -1);
}

// A figure stays upright whatever its turn; a flat picture turns with its object.
TEST_F(SceneDrawRules, BillboardsStandUprightWhenTurnedAndFlatPicturesTurn) {
    struct Case {
        bool billboard;
        float turn;
        bool tall;
    };
    // The figure is 2.4 by 3.2, taller than wide. A quarter turn of the root lays a flat picture
    // on its side, so tall is false for that case alone, while a billboard stays tall for either
    // direction.
    for (const Case c : {Case{true, 0, true}, Case{true, -90, true}, Case{true, 90, true}, Case{false, -90, false}}) {
        const eng::Scene& s = load([&](eng::Scene& sc) {
            eng::GameObject* root = sc.createObject("customer");
            root->setLocalEuler({0, 0, c.turn});
            eng::GameObject* f = sc.createObject("figure", root);
            f->editVisual().shape = eng::Shape::Picture;
            f->editVisual().picture = "customer_1";
            f->editVisual().size = {2.4f, 3.2f};
            f->editVisual().billboard = c.billboard;
            f->addComponent<eng::Animator>();
        });
        const Box b = drawn(frames.draw(s));
        // Makes sure something was drawn. With an empty box, width and height would be the same
        // meaningless number.
        ASSERT_GE(b.x1, 0);
        EXPECT_EQ(b.height() > b.width(), c.tall) << "billboard " << c.billboard << ", turn " << c.turn << ": "
                                                  << b.width() << " x " << b.height();
    }
}

TEST_F(SceneDrawRules, FillAmountShowsThePictureFromItsLeftEdgeOnly) {
    for (const float fill : {0.0f, 0.3f, 1.0f}) {
        const eng::Scene& s = load([&](eng::Scene& sc) {
            eng::GameObject* o = sc.createObject("fillImage");
            o->editVisual().shape = eng::Shape::Picture;
            o->editVisual().picture = "progress/2";
            o->editVisual().size = {6, 6};
            o->editVisual().fillAmount = fill;
        });
        const Image img = frames.draw(s);
        const Px left = pixelOf(s, {-3, 0, 0}), right = pixelOf(s, {3, 0, 0});
        const Box b = drawn(img);
        if (fill == 0) {
            EXPECT_EQ(b.x1, -1) << "an empty bar draws nothing";
            continue;
        }
        // The picture runs from -3 to 3 in x, and the cut lies at the filled share of that width.
        // If it came out 200 pixels wide, a fill of 0.3 would end 60 pixels from its left edge.
        const int cut = left.x + static_cast<int>(fill * static_cast<float>(right.x - left.x));
        EXPECT_LE(b.x1, cut + 1) << "fill " << fill;
        // The artwork need not reach the very edge of its box, so up to 8 pixels are allowed on
        // the left and, for a full bar, on the right.
        EXPECT_LE(b.x0, left.x + 8) << "fill " << fill;
        if (fill == 1) {
            EXPECT_GE(b.x1, right.x - 8);
        }
    }
}

TEST_F(SceneDrawRules, LinesAreThicknessPixelsWideAndASinglePointDrawsNothing) {
    struct Case {
        int points;
        float thickness;
    };
    for (const Case c : {Case{1, 12}, Case{2, 12}, Case{2, 30}, Case{3, 8}}) {
        const eng::Scene& s = load([&](eng::Scene& sc) {
            eng::GameObject* l = sc.createObject("line");
            l->editVisual().shape = eng::Shape::Polyline;
            l->editVisual().thickness = c.thickness;
            l->editVisual().roundJoins = true;
            l->setLocalPosition({0, 0, 1});
            // The points lie 2 units apart starting at x = -2, so three of them reach from -2 to 2
            // in a straight, level line. Its height on screen is then the thickness alone.
            for (int k = 0; k < c.points; ++k) l->editVisual().points.push_back({{-2.0f + 2.0f * k, 0, 0}, {1, 1, 1, 1}});
        });
        const Box b = drawn(frames.draw(s));
        if (c.points == 1) {
            EXPECT_EQ(b.x1, -1) << "one point is no line";
            continue;
        }
        EXPECT_NEAR(b.height(), c.thickness, 2) << c.points << " points, " << c.thickness << " px";
        const Px from = pixelOf(s, {-2, 0, 0}), to = pixelOf(s, {-2.0f + 2.0f * (c.points - 1), 0, 0});
        // The round ends add half the thickness on each side, so the drawn width is the distance
        // between the end points plus one thickness.
        EXPECT_NEAR(b.width(), to.x - from.x + c.thickness, 3);
    }
}

TEST_F(SceneDrawRules, BurstDrawsOnlyWhileItsEffectPlays) {
    eng::ParticleEffect* effect = nullptr;
    const eng::Scene& s = load([&](eng::Scene& sc) {
        eng::GameObject* o = sc.createObject("particleBurst");
        o->editVisual().shape = eng::Shape::Particles;
        o->editVisual().color = {1, 0.8f, 0.2f, 1};
        o->editVisual().size = {4, 4};
        // The pointer is taken out of the builder so that the test can start the effect later. It
        // belongs to the scene, so it is good for this one load.
        effect = o->addComponent<eng::ParticleEffect>();
        effect->duration = 1;
    });
    EXPECT_EQ(drawn(frames.draw(s)).x1, -1) << "not played yet";
    effect->play();
    game.advance(0.3);
    EXPECT_GE(drawn(frames.draw(s)).x1, 0) << "playing";
    // With the 0.3 before it, this makes 1.3 seconds, past the duration of 1, so the burst must
    // have ended without being stopped by hand.
    game.advance(1.0);
    EXPECT_EQ(drawn(frames.draw(s)).x1, -1) << "played out";
}

TEST_F(SceneDrawRules, ScreenLayerPicturesSitOnTheirPivotInPixels) {
    // A cursor with its hot spot at its top left: the picture hangs down and right of the pointer.
    const eng::Scene& s = load([](eng::Scene& sc) {
        eng::GameObject* o = sc.createObject("cursorImage");
        o->editVisual().shape = eng::Shape::Picture;
        o->editVisual().picture = "cursors/cursor1";
        o->editVisual().size = {64, 64};
        o->editVisual().screenSpace = true;
        o->setLocalPosition({100, 200, 0});
        // The pivot is a fraction of the size: 4/64 of 64 pixels is 4. Placed at (100, 200), the
        // picture therefore starts at (96, 196) and reaches as far as (160, 260).
        o->addComponent<dulcora::LayoutRect>()->setPivot({4.0f / 64, 4.0f / 64});
    });
    const Box b = drawn(frames.draw(s));
    EXPECT_NEAR(b.x0, 100 - 4, 3);
    EXPECT_NEAR(b.y0, 200 - 4, 3);
    // Shows that the picture extends to the right of the pointer and below it, and is not centred
    // on it.
    EXPECT_GT(b.x1, 120);
    EXPECT_GT(b.y1, 230);
}

TEST(GamePictures, EveryPictureTheScreensNameIsPaintedWithAHotSpotInside) {
    render::GamePictures pictures;
    std::vector<std::string> names = {"hand", "ui/restart", "ui/warning", "ui/next", "ui/sound_on", "ui/sound_off",
                                      "cursors/hand_outline", "cursors/hand_outline_pressed"};
    for (int i = 0; i < 5; ++i) names.push_back("customer_" + std::to_string(i));
    for (int i = 0; i < 5; ++i) names.push_back("progress/" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) {
        names.push_back("cursors/cursor" + std::to_string(i));
        names.push_back("cursors/cursor" + std::to_string(i) + ".2");
    }
    for (const std::string& n : names) {
        ASSERT_TRUE(pictures.has(n)) << n;
        const eng::Vec2 size = pictures.size(n), pivot = pictures.pivot(n);
        EXPECT_GT(size.x, 0) << n;
        EXPECT_GT(size.y, 0) << n;
        // Pivot and size are in the same unit here, unlike the fraction given to a LayoutRect. A
        // hot spot right on the border still counts as inside.
        EXPECT_TRUE(pivot.x >= 0 && pivot.y >= 0 && pivot.x <= size.x && pivot.y <= size.y) << n;
    }
    // Customers are numbered 0 to 4, so 5 must be unknown. Asking for the size of an unknown name
    // gives zero and not a failure.
    EXPECT_FALSE(pictures.has("customer_5"));
    EXPECT_EQ(pictures.size("nothing"), (eng::Vec2{0, 0}));
}

// Each of the five characters and each pose draws something of its own.
TEST_F(SceneDrawRules, CustomersDifferByCharacterAndByPose) {
    // Loads a new scene for each figure and lets the same 0.2 seconds pass, so two images differ
    // through the character or the pose and not through the moment they were taken.
    auto figure = [&](int who, const std::string& state) {
        const eng::Scene& s = load([&](eng::Scene& sc) {
            eng::GameObject* f = sc.createObject("figure");
            f->editVisual().shape = eng::Shape::Picture;
            f->editVisual().picture = "customer_" + std::to_string(who);
            f->editVisual().size = {2.4f, 3.2f};
            f->editVisual().billboard = true;
            f->addComponent<eng::Animator>()->play(state);
        });
        game.advance(0.2);
        return frames.draw(s);
    };
    // Counts the pixels that are not identical. Both images come from the same screen size, so one
    // pair of bounds serves for both.
    auto differ = [](const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) n += !(a.at(x, y) == b.at(x, y));
        return n;
    };
    std::vector<Image> people;
    for (int who = 0; who < 5; ++who) people.push_back(figure(who, "idle"));
    // Starting b at a + 1 compares each pair once, ten pairs for five customers, and never an
    // image with itself.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) EXPECT_GT(differ(people[a], people[b]), 400) << "customers " << a << " and " << b;
    const Image idle = figure(2, "idle");
    // The poses are tried on customer 2 alone, each against its idle stance. Two poses that look
    // like each other would not be noticed here.
    for (const char* pose : {"walk", "hello_0", "hello_1", "hello_2", "hello_3", "success_0", "success_1", "success_2"})
        EXPECT_GT(differ(idle, figure(2, pose)), 100) << pose;
}

}  // namespace
