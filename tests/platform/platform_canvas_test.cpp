// The SDL front end drawn off-screen, with no display: pixels, text, pictures,
// captures, fonts, clipboard and data folder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "platform/Canvas.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "../support/Files.h"
#include "render/BusyFrame.h"
#include "render/Shapes.h"

namespace {

using namespace render;
namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{230, 40, 50, 255};

// A pixel counts as lit once one channel passes 20, so the faint outermost fade of a smoothed edge
// still reads as dark. {20, 20, 20} is dark and {21, 0, 0} is lit. Alpha is ignored.
bool lit(Rgba p) { return p.r > 20 || p.g > 20 || p.b > 20; }

// Counts over the half-open box from (x0, y0) up to but not including (x1, y1). A negative x1 or
// y1 stands for the image's own edge, so the call without bounds covers the whole picture. The
// bounds are not clamped here, so callers pass boxes that lie inside the image.
int countLit(const Image& img, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = img.width;
    if (y1 < 0) y1 = img.height;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += lit(img.at(x, y));
    return n;
}

// A folder of its own under the system's temporary folder, gone afterwards.
struct TempFolder {
    fs::path path;
    // The process id keeps two test processes running at once out of each other's folder. Two
    // TempFolders with the same name in one process would share a path, and the second would wipe
    // the first, so names must differ while both are alive.
    explicit TempFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("dulcora_" + name + "_" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left, so a test starts from an
        // empty folder.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal through ec instead of throwing
        // it, because an exception leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// GoogleTest builds a new fixture object for each test, so each one starts with its own canvas,
// and pictures registered in one test are not seen by the next.
class OffscreenCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        canvas = platform::Canvas::offscreen(400, 400, {}, &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use canvas
        // without checking it for null.
        ASSERT_TRUE(canvas) << error;
        canvas->clear(kBlack);
    }
    // Takes one complete frame: clear, draw, present, then read back. The clear comes first so
    // that nothing from an earlier frame of the same test is counted, and the pixels are read
    // after present, when the frame is finished.
    Image frame(const DrawList& list) {
        canvas->clear(kBlack);
        canvas->draw(list);
        canvas->present();
        return canvas->readPixels();
    }
    std::unique_ptr<platform::Canvas> canvas;
};

// The wedge starts at 30 degrees and sweeps 60 anticlockwise, so it covers 30 to 90 degrees. The
// test samples its middle, then measures every lit pixel against the ideal sector and compares the
// total lit area.
TEST_F(OffscreenCanvas, WedgeFillsItsOwnDirectionAndNothingBeyondItsRadius) {
    const Point c{200, 200};
    const float r = 120;
    DrawList list;
    pieWedge(list.mesh(), {c, r, 30, 60, 8}, kRed);
    const Image img = frame(list);
    ASSERT_TRUE(img.valid());
    // Halfway out along the middle of the wedge (60 degrees, up and right).
    const int mx = int(c.x + 60 * std::cos(kPi / 3)), my = int(c.y - 60 * std::sin(kPi / 3));
    // The sample lands on (230, 148): 60 * 0.5 to the right and 60 * 0.866 up. Rows count
    // downwards, so going up means subtracting the sine.
    EXPECT_EQ(img.at(mx, my), kRed);
    // The opposite direction stays dark.
    EXPECT_FALSE(lit(img.at(int(c.x - 60 * std::cos(kPi / 3)), int(c.y + 60 * std::sin(kPi / 3)))));
    // Nothing lit lies more than a pixel off the sector (smooth edges fade
    // over about one pixel).
    int outside = 0;
    // Sums partial coverage, not whole pixels: on black, an edge pixel with red 115 out of 230
    // adds 0.5. For a radius of 120 the plain sector measures about 7540 pixels, so the 3 per cent
    // allowance is about 226, which has to take in the rounded corners too.
    double inside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (!lit(img.at(x, y))) continue;
            inside += img.at(x, y).r / double(kRed.r);
            // The half pixel moves the measurement from the pixel's corner to its centre. Without
            // it the distances would lean up and to the left.
            const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y;
            const double rho = std::hypot(dx, dy);
            if (rho > r + 1) ++outside;
            // The sign of dy is turned because rows grow downwards while the angles grow
            // anticlockwise from the right.
            const double ang = std::atan2(-dy, dx) * 180 / kPi;
            // How many degrees the pixel lies outside 30 to 90, or 0 inside. The jump at 180
            // degrees does no harm: at -170 this gives 200 where the shorter way round is 100, and
            // both take the same branch below.
            const double off = ang < 30 ? 30 - ang : ang > 90 ? ang - 90 : 0;
            // Distance to the sector's nearest straight edge. Less than 90 degrees off, that is
            // the perpendicular to the edge: 50 pixels out and 1 degree off gives 0.87, which
            // passes, while 2 degrees gives 1.74 and counts as outside. From 90 degrees on, the
            // nearest point is the centre itself.
            const double away = off >= 90 ? rho : rho * std::sin(off * kPi / 180);
            if (away > 1) ++outside;
        }
    EXPECT_EQ(outside, 0);
    // Close to the filleted sector's area, counting each pixel by how much it is lit.
    EXPECT_NEAR(inside, r * r * kPi / 6, r * r * kPi / 6 * 0.03);
}

TEST_F(OffscreenCanvas, SixSharpWedgesLeaveNoCrackAcrossTheDisc) {
    // The centre sits off the pixel grid on purpose of the check: the shared edges then cut
    // through pixels at uneven places, where a gap between neighbours would let the black backdrop
    // through.
    const Point c{201.3f, 198.6f};
    const float r = 150;
    const Rgba colours[6] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255},
                             {200, 200, 30, 255}, {30, 200, 200, 255}, {200, 30, 200, 255}};
    DrawList list;
    // Wedge k runs from -60 * (k + 1) degrees for 60 degrees, so k = 0 covers -60 to 0 and k = 5
    // covers -360 to -300. Each one ends where its neighbour begins. The corner radius is 0, since
    // rounded corners would leave real openings.
    for (int k = 0; k < 6; ++k) pieWedge(list.mesh(), {c, r, -60.0f * float(k + 1), 60, 0}, colours[k]);
    const Image img = frame(list);
    int cracks = 0;
    // The outer 1.5 pixels are left out because the rim fades into the backdrop there and may be
    // dark without being a crack.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) < r - 1.5 && !lit(img.at(x, y))) ++cracks;
    EXPECT_EQ(cracks, 0);
    for (int k = 0; k < 6; ++k) {
        // The middle of wedge k, -30 degrees for k = 0. A sample 100 pixels out along it is 50
        // pixels from either edge, so the colour must match exactly, with no blending from a
        // neighbour.
        const double mid = (-60.0 * (k + 1) + 30) * kPi / 180;
        EXPECT_EQ(img.at(int(c.x + 100 * std::cos(mid)), int(c.y - 100 * std::sin(mid))), colours[k]) << k;
    }
}

TEST_F(OffscreenCanvas, TranslucentShapesBlendOverWhatIsBelow) {
    DrawList list;
    roundedRect(list.mesh(), {0, 0, 400, 400}, 0, {0, 0, 200, 255});
    roundedRect(list.mesh(), {100, 100, 100, 100}, 0, {255, 255, 255, 128});
    // A gradient triangle takes SDL's own geometry path.
    const uint32_t a = list.mesh().add(250, 250, {255, 0, 0, 255});
    // add hands back the index of the new vertex, and triangle joins three such indices. Each
    // vertex keeps its own colour, which makes the fill a gradient.
    const uint32_t b = list.mesh().add(390, 250, {0, 255, 0, 255});
    const uint32_t c = list.mesh().add(250, 390, {0, 255, 0, 255});
    list.mesh().triangle(a, b, c);
    const Image img = frame(list);
    const Rgba mixed = img.at(150, 150);
    // White at alpha 128 over {0, 0, 200}: red becomes 255 * 128 / 255 = 128, and blue becomes 128
    // + 200 * 127 / 255, about 228. The allowance of 2 covers rounding in the blend.
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 228, 2);
    EXPECT_EQ(img.at(50, 50), (Rgba{0, 0, 200, 255}));
    // This pixel lies 25.5 of 140 along both legs, so the red corner weighs about 0.64 and the
    // green ones together 0.36, roughly 162 and 93. Blue near 0 shows that the opaque triangle
    // hides the blue underneath.
    const Rgba grad = img.at(275, 275);
    EXPECT_GT(grad.r, 80);
    EXPECT_GT(grad.g, 40);
    EXPECT_LT(grad.b, 10);
}

TEST_F(OffscreenCanvas, LineColourBlendsAlongItAndCapsAreRound) {
    DrawList list;
    const std::vector<LinePoint> pts = {{{50, 200}, {255, 0, 0, 255}}, {{350, 200}, {0, 0, 255, 255}}};
    // A thickness of 20 means 10 pixels to either side of the line, and caps of radius 10 around
    // the end points. The checks below rest on those numbers.
    polyline(list.mesh(), pts, 20);
    const Image img = frame(list);
    const Rgba middle = img.at(200, 200);
    EXPECT_NEAR(middle.r, 128, 12);
    EXPECT_NEAR(middle.b, 128, 12);
    EXPECT_GT(img.at(60, 200).r, 200);
    EXPECT_GT(img.at(340, 200).b, 200);
    EXPECT_TRUE(lit(img.at(42, 200))) << "round cap past the end point";
    // Measured from the end point (50, 200), the centre of pixel (42, 200) is about 7.5 away and
    // lies in the cap. The centre of (42, 208) is about 11.3 away, beyond the radius of 10, though
    // a square cap would have covered it.
    EXPECT_FALSE(lit(img.at(42, 208))) << "but round, not square";
    EXPECT_FALSE(lit(img.at(200, 212))) << "no wider than its thickness";
}

TEST_F(OffscreenCanvas, TextDrawsWithinItsMeasuredBoxAndTheDayGlyphRenders) {
    ASSERT_TRUE(canvas->fonts().ok()) << canvas->fonts().error();
    EXPECT_TRUE(canvas->fonts().hasGlyph(U'天')) << canvas->fonts().choice().path;

    DrawList list;
    list.addText({"Dulcora 123", 200, 100, 40, {255, 255, 255, 255}, TextAlign::Center, TextBaseline::Middle});
    const Image img = frame(list);
    const Point size = canvas->measureText("Dulcora 123", 40);
    ASSERT_GT(size.x, 40);
    // The measured box centred on the anchor, widened by a pixel on each side because its edges
    // need not fall on whole pixels.
    const int x0 = int(200 - size.x / 2) - 1, x1 = int(200 + size.x / 2) + 1;
    const int y0 = int(100 - size.y / 2) - 1, y1 = int(100 + size.y / 2) + 1;
    EXPECT_GT(countLit(img, x0, y0, x1, y1), 100);
    EXPECT_EQ(countLit(img), countLit(img, x0, y0, x1, y1)) << "nothing outside the text's box";
    // Centred: as much ink left of the anchor as right of it, roughly.
    const int left = countLit(img, x0, y0, 200, y1), right = countLit(img, 200, y0, x1, y1);
    // The two halves may differ by a quarter of all the ink, so either side may hold between three
    // and five eighths of it. Glyphs differ in weight, so an exact balance cannot be expected.
    EXPECT_NEAR(left, right, (left + right) / 4);

    DrawList day, missing;
    day.addText({"天", 100, 100, 64, {255, 255, 255, 255}});
    missing.addText({"\xee\x80\x80", 100, 100, 64, {255, 255, 255, 255}});  // a private-use code point
    const Image dayImg = frame(day);
    const Image missingImg = frame(missing);
    EXPECT_GT(countLit(dayImg), 150);
    // A real glyph, not the font's empty box for a missing one.
    int differing = 0;
    // Both texts use the same anchor and size, so a font that drew one placeholder for both would
    // give matching pixels here. More than 100 differing pixels rules that out.
    for (int y = 90; y < 180; ++y)
        for (int x = 90; x < 180; ++x) differing += lit(dayImg.at(x, y)) != lit(missingImg.at(x, y));
    EXPECT_GT(differing, 100);
}

TEST_F(OffscreenCanvas, TextCacheForgetsRunsNotDrawnForAWhile) {
    // Each frame brings one new text and repeats one old one. If nothing were dropped, 601 texts
    // would be held at the end, well over the 378 allowed. The lower bound checks that the cache
    // is not simply emptied: the repeated text and the latest score should both be there.
    for (int frameNo = 0; frameNo < 600; ++frameNo) {
        DrawList list;
        list.addText({"score " + std::to_string(frameNo), 10, 10, 20, {255, 255, 255, 255}});
        list.addText({"天 3", 10, 40, 20, {255, 255, 255, 255}});
        canvas->clear(kBlack);
        canvas->draw(list);
        canvas->present();
    }
    EXPECT_LE(canvas->cachedTextCount(), 256u + 122u);
    EXPECT_GT(canvas->cachedTextCount(), 1u);
}

TEST_F(OffscreenCanvas, PicturesDrawByNameWithTintFillAndRotation) {
    ASSERT_TRUE(canvas->pictures().add("white", Image(100, 100, {255, 255, 255, 255})));
    ASSERT_TRUE(canvas->pictures().add("bar", Image(100, 20, {255, 255, 255, 255})));
    struct Case {
        const char* what;
        PictureDraw pic;
        std::vector<std::pair<int, int>> on, off;
    };
    // Fills in just the name and the place, so each case below states no more than the setting it
    // is about.
    auto pic = [](const char* name, Rect r) {
        PictureDraw p;
        p.name = name;
        p.dest = r;
        return p;
    };
    PictureDraw tinted = pic("white", {100, 100, 100, 100});
    tinted.tint = {255, 0, 0, 255};
    // The bar spans x 100 to 300, so half of it ends at 200. The samples at 190 and 210 sit 10
    // pixels to either side of that cut, and filling in reverse swaps which one is lit.
    PictureDraw half = pic("bar", {100, 100, 200, 40});
    half.fill = FillMethod::Horizontal;
    half.fillAmount = 0.5f;
    PictureDraw halfFromRight = half;
    halfFromRight.fillReverse = true;
    // The square's centre is (200, 200), so (250, 150) lies in its upper right quarter. That is
    // where a quarter turn clockwise from twelve goes; the reversed one fills the upper left.
    PictureDraw quarter = pic("white", {100, 100, 200, 200});
    quarter.fill = FillMethod::Radial;
    quarter.fillAmount = 0.25f;
    PictureDraw quarterBack = quarter;
    quarterBack.fillReverse = true;
    // The flat bar is centred on (200, 200). Turned by 90 degrees about that centre, it stands
    // from y 100 to 300 and is 20 wide. Both ends look alike, so this case does not tell a left
    // turn from a right one.
    PictureDraw turned = pic("bar", {100, 190, 200, 20});
    turned.rotation = 90;
    const Case cases[] = {
        {"plain", pic("white", {100, 100, 100, 100}), {{150, 150}, {101, 101}, {198, 198}}, {{98, 150}, {202, 150}}},
        {"tinted", tinted, {{150, 150}}, {}},
        {"bar half from the left", half, {{120, 120}, {190, 120}}, {{210, 120}, {290, 120}}},
        {"bar half from the right", halfFromRight, {{210, 120}, {290, 120}}, {{120, 120}, {190, 120}}},
        {"quarter clockwise from twelve", quarter, {{250, 150}}, {{150, 150}, {250, 250}, {150, 250}}},
        {"quarter anticlockwise", quarterBack, {{150, 150}}, {{250, 150}, {250, 250}, {150, 250}}},
        {"turned a quarter", turned, {{200, 110}, {200, 290}}, {{110, 200}, {290, 200}}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.addPicture(c.pic);
        const Image img = frame(list);
        for (auto [x, y] : c.on) EXPECT_TRUE(lit(img.at(x, y))) << c.what << " at " << x << "," << y;
        for (auto [x, y] : c.off) EXPECT_FALSE(lit(img.at(x, y))) << c.what << " at " << x << "," << y;
        if (std::string(c.what) == "tinted") {
            // White multiplied by the tint gives the tint itself, so the colour can be compared
            // exactly.
            EXPECT_EQ(img.at(150, 150), (Rgba{255, 0, 0, 255}));
        }
    }
}

TEST_F(OffscreenCanvas, MissingPictureDrawsNothingAndIsLoggedOnce) {
    eng::Log log;
    canvas->pictures().log = &log;
    DrawList list;
    PictureDraw p;
    p.name = "no_such_picture";
    p.dest = {0, 0, 100, 100};
    list.addPicture(p);
    // The name is listed twice and the list is drawn in two frames, which asks for the picture
    // four times. One log line at the end shows that repeats are silent both within a frame and
    // across frames.
    list.addPicture(p);
    EXPECT_EQ(countLit(frame(list)), 0);
    frame(list);
    int lines = 0;
    for (const std::string& line : log.lines()) lines += line == "missing picture no_such_picture";
    EXPECT_EQ(lines, 1);

    // A bad registration leaves the registry as it was.
    ASSERT_TRUE(canvas->pictures().add("kept", Image(4, 4, {0, 255, 0, 255})));
    // An empty image and an unreadable file are both refused under a name already in use. The
    // picture stored first must survive, and the count of 1 also shows that asking for an unknown
    // name registered nothing.
    EXPECT_FALSE(canvas->pictures().add("kept", Image()));
    EXPECT_FALSE(canvas->pictures().error().empty());
    EXPECT_FALSE(canvas->pictures().load("kept", "/no/such/file.png"));
    EXPECT_TRUE(canvas->pictures().has("kept"));
    EXPECT_EQ(canvas->pictures().size(), 1u);
}

TEST_F(OffscreenCanvas, PaintedPictureKeepsItsTransparentCorners) {
    DrawList art;
    circle(art.mesh(), {50, 50}, 40, {20, 220, 20, 255});
    // No background is given here, so what the art leaves uncovered stays transparent. The next
    // test passes one.
    ASSERT_TRUE(canvas->paintPicture("disc", 100, 100, art)) << canvas->lastError();
    DrawList list;
    roundedRect(list.mesh(), {0, 0, 400, 400}, 0, {0, 0, 180, 255});
    PictureDraw p;
    p.name = "disc";
    p.dest = {100, 100, 100, 100};
    list.addPicture(p);
    const Image img = frame(list);
    EXPECT_EQ(img.at(150, 150), (Rgba{20, 220, 20, 255}));
    // This is pixel (3, 3) of the picture, about 66 pixels from the centre of a disc of radius 40,
    // so the blue must show through unchanged.
    EXPECT_EQ(img.at(103, 103), (Rgba{0, 0, 180, 255})) << "the corner shows what is underneath";
}

TEST_F(OffscreenCanvas, PaintingAPictureMidFrameLeavesTheFrameAlone) {
    DrawList half;
    roundedRect(half.mesh(), {0, 0, 200, 400}, 0, {200, 0, 0, 255});
    canvas->clear(kBlack);
    canvas->draw(half);
    DrawList art;
    roundedRect(art.mesh(), {10, 10, 20, 20}, 0, {0, 200, 0, 255});
    // Painted between draw and present. If painting left its own target selected or cleared the
    // canvas, the red half drawn before it would be lost from the pixels read below.
    ASSERT_TRUE(canvas->paintPicture("badge", 40, 40, art, {0, 0, 200, 255}));
    canvas->present();
    const Image img = canvas->readPixels();
    EXPECT_EQ(img.at(100, 100), (Rgba{200, 0, 0, 255}));
    EXPECT_EQ(img.at(300, 100), kBlack);

    DrawList show;
    PictureDraw p;
    p.name = "badge";
    p.dest = {0, 0, 40, 40};
    show.addPicture(p);
    const Image shown = frame(show);
    EXPECT_EQ(shown.at(2, 2), (Rgba{0, 0, 200, 255})) << "the picture's own background";
    EXPECT_EQ(shown.at(20, 20), (Rgba{0, 200, 0, 255}));
}

TEST_F(OffscreenCanvas, CapturesWritePngAndJpegOrFailWithoutLeavingFiles) {
    TempFolder dir("capture");
    DrawList list;
    roundedRect(list.mesh(), {0, 0, 200, 400}, 0, {250, 10, 10, 255});
    // The returned image is not needed. The call puts a finished frame on the canvas, and the
    // captures below write that one: red on the left half, black on the right.
    frame(list);
    const std::string png = (dir.path / "frame.png").string();
    const std::string jpg = (dir.path / "ss_417.jpg").string();
    ASSERT_TRUE(canvas->capture(png)) << canvas->lastError();
    ASSERT_TRUE(canvas->saveJpg(jpg, 85)) << canvas->lastError();
    for (const std::string& file : {png, jpg}) {
        SDL_Surface* back = IMG_Load(file.c_str());
        ASSERT_NE(back, nullptr) << file << ": " << IMG_GetError();
        EXPECT_EQ(back->w, 400);
        EXPECT_EQ(back->h, 400);
        // The two file types can load in different pixel layouts. After this conversion byte 0 is
        // red on any byte order, and a pixel takes 4 bytes.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
        // Rows are stepped by pitch, which may be larger than 4 times the width. The samples are
        // (50, 200) in the red half and (350, 200) in the black one.
        const uint8_t* left = static_cast<uint8_t*>(rgba->pixels) + 200 * rgba->pitch + 50 * 4;
        const uint8_t* right = static_cast<uint8_t*>(rgba->pixels) + 200 * rgba->pitch + 350 * 4;
        // Loose limits, since JPEG does not keep exact values: the red drawn was 250.
        EXPECT_GT(left[0], 220) << file;
        EXPECT_LT(right[0], 30) << file;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(back);
    }
    EXPECT_TRUE(temporariesIn(dir.path).empty());

    // A capture never replaces an earlier file (a named shot does).
    const std::string earlier = (dir.path / "ss_1.jpg").string();
    writeFile(earlier, "an earlier shot");
    EXPECT_FALSE(canvas->capture(earlier));
    EXPECT_NE(canvas->lastError().find("there already"), std::string::npos) << canvas->lastError();
    EXPECT_EQ(readFile(earlier), "an earlier shot");
    // The same path was written by capture above, so this shows the difference: savePng replaces
    // an existing file, capture refuses to.
    EXPECT_TRUE(canvas->savePng(png)) << canvas->lastError();
    EXPECT_TRUE(temporariesIn(dir.path).empty());

    // Refusals must also leave the disk alone: an ending that is not supported creates no file,
    // and a folder that does not exist is not made on the way.
    EXPECT_FALSE(canvas->capture((dir.path / "frame.bmp").string()));
    EXPECT_NE(canvas->lastError().find(".png"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path / "frame.bmp"));
    EXPECT_FALSE(canvas->capture((dir.path / "no_folder" / "x.png").string()));
    EXPECT_FALSE(fs::exists(dir.path / "no_folder"));
    EXPECT_FALSE(canvas->capture(""));
}

TEST(PlatformCanvas, BusiestFrameDrawsEveryPart) {
    eng::Log log;
    auto big = platform::Canvas::offscreen(1080, 1920);
    ASSERT_TRUE(big);
    big->pictures().log = &log;
    // Each picture the frame needs is replaced by a plain green block of the size asked for. The
    // test can then look for that green without knowing the artwork, and a name not registered
    // here would show up in the log.
    for (const PictureNeed& need : busyFramePictures())
        ASSERT_TRUE(big->pictures().add(need.name, Image(need.width, need.height, {10, 200, 10, 255})));
    DrawList list;
    buildBusyFrame(list);
    big->clear(kBlack);
    big->draw(list);
    big->present();
    const Image img = big->readPixels();
    ASSERT_TRUE(img.valid());
    EXPECT_EQ(countLit(img), 1080 * 1920) << "the backdrop covers the screen";
    EXPECT_EQ(img.at(100, 300), (Rgba{10, 200, 10, 255})) << "a customer stands at the counter";
    EXPECT_EQ(log.lines().size(), 0u) << "every picture it names was there";
}

TEST(PlatformCanvas, RefusesImpossibleSizesWithAReason) {
    // Zero, negative and far too large, each on one side of the pair. The caller must get a null
    // canvas and a reason that speaks of the canvas size.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, -1}, std::pair{100000, 10}}) {
        std::string error;
        EXPECT_EQ(platform::Canvas::offscreen(w, h, {}, &error), nullptr);
        EXPECT_NE(error.find("canvas size"), std::string::npos) << error;
    }
}

TEST(PlatformFonts, NamedFontIsUsedAndABadOneIsReportedThenPassedOver) {
    const auto found = platform::Fonts::candidates({}, 0);
    ASSERT_FALSE(found.empty()) << "no font installed";
    {
        // One font file can hold several faces, so a choice is the path together with the index.
        platform::Fonts named(found.front().path, found.front().index);
        EXPECT_TRUE(named.ok());
        EXPECT_EQ(named.choice().path, found.front().path);
        EXPECT_TRUE(named.error().empty()) << named.error();
    }
    platform::Fonts bad("/no/such/font.ttf");
    // A font that cannot be opened is not fatal. ok() tells whether some font was found in the
    // end, while error() still names the one passed over, so a non-empty error does not mean that
    // the fonts are unusable.
    EXPECT_TRUE(bad.ok());
    EXPECT_NE(bad.choice().path, "/no/such/font.ttf");
    EXPECT_NE(bad.error().find("/no/such/font.ttf"), std::string::npos);
    EXPECT_TRUE(bad.hasGlyph(U'天')) << "the search found a CJK face after all";
}

TEST(PlatformFonts, EnvironmentVariableNamesTheFont) {
    const auto found = platform::Fonts::candidates({}, 0);
    ASSERT_FALSE(found.empty());
    ::setenv("DULCORA_FONT", found.back().path.c_str(), 1);
    // The variable is set just around this constructor, so the choice has to be made here. It is
    // removed at once so that tests run later in this process do not pick up the same font.
    platform::Fonts fonts;
    ::unsetenv("DULCORA_FONT");
    EXPECT_EQ(fonts.choice().path, found.back().path);
}

// A line of text as drawn at one size: its size and its alpha bytes.
std::string drawnText(TTF_Font* font, const char* text) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!s) return "not drawn";
    // The size goes in front of the bytes so that two drawings with equally many pixels, such as
    // 10 by 20 and 20 by 10, cannot compare equal by chance.
    std::string out = std::to_string(s->w) + "x" + std::to_string(s->h) + ":";
    // Blended text has 32 bits per pixel with alpha in the top byte. The colour is plain white, so
    // alpha holds the shape. Just the first w pixels of a row are read, because padding up to the
    // pitch may hold anything.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out += char(static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x] >> 24);
    SDL_FreeSurface(s);
    return out;
}

TEST(PlatformFonts, OneFaceSetToEachSizeDrawsAsAFaceOpenedAtThatSize) {
    platform::Fonts fonts;
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    const char* text = "天 12 Bakery";
    // Sizes in the order screens ask for them, back and forth, the probe's own among them.
    for (int size : {18, 32, 60, 18, 7, 32, 600}) {
        // The reference face is capped at 512, so the size of 600 checks that fonts.at draws as
        // 512 does. The hinting set next must match as well, or the glyph shapes would differ.
        TTF_Font* fresh = TTF_OpenFontIndex(fonts.choice().path.c_str(), std::min(size, 512), fonts.choice().index);
        ASSERT_NE(fresh, nullptr) << TTF_GetError();
        TTF_SetFontHinting(fresh, TTF_HINTING_LIGHT);
        const std::string want = drawnText(fresh, text);
        TTF_CloseFont(fresh);
        TTF_Font* face = fonts.at(size);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(drawnText(face, text), want) << "at " << size << " px";
        EXPECT_TRUE(fonts.hasGlyph(U'天'));
    }
}

TEST(PlatformFonts, FontconfigsPickOpensAndHasTheDayGlyph) {
    platform::FontChoice fc;
    if (!platform::Fonts::fontconfigChoice(fc)) GTEST_SKIP() << "fontconfig finds no CJK face here";
    platform::Fonts fromFontconfig(fc.path, fc.index);
    ASSERT_TRUE(fromFontconfig.ok()) << fromFontconfig.error();
    EXPECT_TRUE(fromFontconfig.hasGlyph(U'天')) << fc.path;
}

TEST(PlatformSystem, DataFolderIsMadeWhereAskedAndEndsInASeparator) {
    TempFolder dir("data");
    std::string error;
    // Neither save nor here exists yet, so the call has to make the whole chain and not just the
    // last folder.
    const std::string asked = (dir.path / "save" / "here").string();
    const std::string folder = platform::dataFolder(asked, &error);
    EXPECT_EQ(folder, asked + "/") << error;
    EXPECT_TRUE(fs::is_directory(asked));

    ::setenv("DULCORA_DATA_DIR", (dir.path / "from_env").c_str(), 1);
    EXPECT_EQ(platform::dataFolder(), (dir.path / "from_env").string() + "/");
    ::unsetenv("DULCORA_DATA_DIR");

    ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    const std::string pref = platform::dataFolder();
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(pref, (dir.path / "Dulcora").string() + "/") << "the game's folder, not nested twice";
    EXPECT_TRUE(fs::is_directory(pref));

    // A file where the folder should be: refused, with a reason.
    std::FILE* f = std::fopen((dir.path / "taken").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    error.clear();
    // An empty string is the sign of failure, and the reason goes to error, which was cleared
    // first so that an old message cannot pass for a new one.
    EXPECT_EQ(platform::dataFolder((dir.path / "taken").string(), &error), "");
    EXPECT_FALSE(error.empty());
}

TEST(PlatformSystem, FilesOfTheOldNestedFolderMoveUpWithoutReplacingNewerOnes) {
    TempFolder dir("nested");
    const fs::path top = dir.path / "Dulcora", nested = top / "Dulcora";
    fs::create_directories(nested);
    // A failed ASSERT returns from this lambda, not from the test. The test goes on and then fails
    // where the contents are compared.
    auto write = [](const fs::path& p, const std::string& text) {
        std::FILE* f = std::fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    // A file that cannot be opened reads as an empty string, so the comparisons with real text
    // below fail for a file that was not moved.
    auto read = [](const fs::path& p) {
        std::string text;
        if (std::FILE* f = std::fopen(p.c_str(), "r")) {
            char buf[64];
            while (std::fgets(buf, sizeof buf, f)) text += buf;
            std::fclose(f);
        }
        return text;
    };
    write(nested / "dulcora_v2.txt", "old save");
    write(nested / "events.jsonl", "old events");
    write(top / "events.jsonl", "newer events");
    ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    // Asking for the folder is what sets off the move. The save has no counterpart above and goes
    // up; the events file has one, so both copies must stay where they are.
    EXPECT_EQ(platform::dataFolder(), top.string() + "/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(read(top / "dulcora_v2.txt"), "old save") << "the player's progress is found again";
    EXPECT_EQ(read(top / "events.jsonl"), "newer events") << "a newer file is never replaced";
    EXPECT_EQ(read(nested / "events.jsonl"), "old events") << "and the older one is not thrown away";
    EXPECT_FALSE(fs::exists(nested / "dulcora_v2.txt"));
}

TEST(PlatformSystem, ClipboardNeedsVideoAndSaysSoOtherwise) {
    // The first half needs SDL video switched off, so a test run earlier in this process must not
    // leave it on. The end of this test shuts it down again for the same reason.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    std::string error;
    EXPECT_FALSE(platform::setClipboardText("3,4,6,1_0_0_0_60_0_0_0_0_0", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(platform::clipboardText(), "");

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(platform::setClipboardText("3,4,6,1_0_0_0_60_0_0_0_0_0", &error)) << error;
    EXPECT_EQ(platform::clipboardText(), "3,4,6,1_0_0_0_60_0_0_0_0_0");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(PlatformWindow, ShowsItsCanvasAndTurnsEventsIntoTheGamesInput) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto window = platform::Window::open("Dulcora", 540, 960, &error);
    ::unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no window without a display here: " << error;
    int w = 0, h = 0;
    // The size asked for and the size drawn can differ, for instance on a dense screen, so the
    // samples below are worked out from w and h and not from 540 and 960.
    window->drawingSize(w, h);
    ASSERT_EQ(window->canvas().width(), w) << "the canvas has the drawing size";
    ASSERT_EQ(window->canvas().height(), h);
    DrawList list;
    roundedRect(list.mesh(), {0, 0, float(w) / 2, float(h)}, 0, kRed);
    window->canvas().clear(kBlack);
    window->canvas().draw(list);
    EXPECT_TRUE(window->present());
    const Image img = window->canvas().readPixels();
    ASSERT_TRUE(img.valid());
    EXPECT_EQ(img.at(w / 4, h / 2), kRed) << "presenting leaves the frame as drawn";
    EXPECT_FALSE(lit(img.at(3 * w / 4, h / 2)));

    // Events queued the way SDL hands them over.
    eng::Input input;
    // SDL copies the event into its queue, so passing the address of this local copy is fine. A
    // return of 1 means it was queued.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_r;
    push(e);
    platform::WindowEvents got = window->pollEvents(input);
    EXPECT_FALSE(got.quit);
    EXPECT_TRUE(got.any);
    // pollEvents hands the events to input, and sample brings them into the state that is read
    // below.
    input.sample();
    EXPECT_TRUE(input.state().buttonDown);
    const eng::Vec2 at = window->toCanvas(100, 200);
    EXPECT_NEAR(input.state().pointer.x, at.x, 1e-3);
    EXPECT_NEAR(input.state().pointer.y, at.y, 1e-3);
    EXPECT_TRUE(input.state().keyDown("R"));

    // Esc and Ctrl+Q end the game as closing the window does; a plain Q does not.
    struct Key {
        SDL_Keycode sym;
        Uint16 mod;
        bool quits;
    } keys[] = {{SDLK_ESCAPE, KMOD_NONE, true}, {SDLK_q, KMOD_LCTRL, true}, {SDLK_q, KMOD_NONE, false}};
    for (const Key& k : keys) {
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k.sym;
        e.key.keysym.mod = k.mod;
        push(e);
        // Each key is polled by itself, so the answer belongs to that key alone. The plain Q comes
        // after two quitting keys, which also shows that quit does not stick from one poll to the
        // next.
        EXPECT_EQ(window->pollEvents(input).quit, k.quits) << SDL_GetKeyName(k.sym) << " mod " << k.mod;
    }
    e = {};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_TRUE(window->pollEvents(input, 50).quit);
}

}  // namespace
