// The on-screen cursor: following the pointer inside the screen, the pressed
// look, the nine picture pairs, and the click effect.
#include "overlays/CursorCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Game.h"
#include "engine/Runtime.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"

namespace dulcora {
namespace {

// Plain-named pictures have their hot spot at a quarter of their size, the
// others at three quarters, so a hot spot taken from the wrong one shows.
class FakePictures : public eng::Pictures {
public:
    // Fills in 18 pictures, two for each of the nine types, all 64 by 32. The plain hot spot is
    // 16/64 and 8/32, so 0.25 on both axes; the other is 48/64 and 24/32, so 0.75.
    FakePictures() {
        auto add = [this](const std::string& name, bool plain) {
            entries[name] = {{64, 32}, plain ? eng::Vec2{16, 8} : eng::Vec2{48, 24}};
        };
        add("cursors/hand_outline", true);
        add("cursors/hand_outline_pressed", false);
        for (int i = 1; i <= 8; ++i) {
            add("cursors/cursor" + std::to_string(i), true);
            add("cursors/cursor" + std::to_string(i) + ".2", false);
        }
    }
    // Counts the questions asked, which lets tests prove that nothing is looked up again. The
    // counter is mutable because this function is const.
    bool has(const std::string& name) const override {
        ++lookups;
        return entries.count(name) != 0;
    }
    // Throws for an unknown name, as does pivot, so a caller has to ask has first.
    eng::Vec2 size(const std::string& name) const override { return entries.at(name).size; }
    eng::Vec2 pivot(const std::string& name) const override { return entries.at(name).pivot; }

    struct Entry {
        eng::Vec2 size, pivot;
    };
    std::map<std::string, Entry> entries;
    mutable int lookups = 0;
};

class Cursor : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.log.clear();
        // A fixed seed makes the random turns and sizes of the click effect the same on every run.
        runtime.random.seed(11);
        // Set before the screen is loaded, so the cursor finds the library from its first tick on.
        runtime.platform.pictures = &pictures;
        game.setScreenSize(800, 600);
        // Runs on each load and points the fixture's fields at the new objects, so a test may load
        // the screen again and go on using them.
        game.registerScreen("overlay", [this](eng::Scene& s) {
            eng::GameObject* layer = s.createObject("cursorCanvas");
            holder = s.createObject("cursorHolder", layer);
            image = s.createObject("cursorImage", holder);
            image->setLocalPosition({10, 6, 0});  // the picture sits a little off the holder's point
            image->editVisual().shape = eng::Shape::Picture;
            image->editVisual().screenSpace = true;
            fx = s.createObject("clickFX", layer);
            animator = fx->addComponent<eng::Animator>();
            cursor = layer->addComponent<CursorCanvas>();
            cursor->cursorHolder = holder;
            cursor->cursorImage = image;
            cursor->clickAnimator = animator;
        });
        game.loadScreenNow("overlay");
    }

    // The press is handed in and then one frame is run, so the cursor has already reacted when
    // this returns.
    void press(eng::Vec2 at) {
        game.input().press(at);
        game.step();
    }
    void release(eng::Vec2 at) {
        game.input().release(at);
        game.step();
    }
    // Without a LayoutRect the centre is reported, which no hot spot in the fake library matches.
    eng::Vec2 pivot() const {
        auto* rect = image->getComponent<LayoutRect>();
        return rect ? rect->pivot() : eng::Vec2{0.5f, 0.5f};
    }

    // Declared before the runtime and the game, so the pictures are destroyed last and the pointer
    // to them stays good while the game is taken down.
    FakePictures pictures;
    eng::Runtime runtime;
    eng::Game game{runtime};
    eng::GameObject* holder = nullptr;
    eng::GameObject* image = nullptr;
    eng::GameObject* fx = nullptr;
    eng::Animator* animator = nullptr;
    CursorCanvas* cursor = nullptr;
};

TEST_F(Cursor, PointerOutsideTheScreenKeepsTheCursorOnTheNearestEdge) {
    struct Case {
        eng::Vec2 pointer, expected;
    };
    const Case cases[] = {
        {{400, 300}, {400, 300}}, {{-50, 700}, {0, 600}}, {{900, -10}, {800, 0}},
        {{800, 600}, {800, 600}}, {{-1, 250}, {0, 250}},
    };
    // Shows as well that the size scales the holder without shifting the point it stands on.
    cursor->cursorSize = 1.5f;
    for (const Case& c : cases) {
        // Each axis is held to its own range, 0 to 800 and 0 to 600: (-50, 700) ends on the corner
        // (0, 600), while (-1, 250) keeps its height.
        game.input().movePointer(c.pointer);
        game.step();
        EXPECT_EQ(cursor->clampedX, c.expected.x);
        EXPECT_EQ(cursor->clampedY, c.expected.y);
        EXPECT_EQ(holder->position(), (eng::Vec3{c.expected.x, c.expected.y, 0}));
        EXPECT_EQ(holder->localScale(), (eng::Vec3{1.5f, 1.5f, 1.5f}));
    }
}

TEST_F(Cursor, EachTypeRestsOnItsNormalPicturePressesToTheOtherAndTakesThePlainHotSpot) {
    struct Case {
        CursorType type;
        std::string normal, pressed;
    };
    const Case cases[] = {
        {CursorType::Default, "cursors/hand_outline", "cursors/hand_outline_pressed"},
        {CursorType::Cursor_1, "cursors/cursor1", "cursors/cursor1.2"},
        {CursorType::Cursor_2, "cursors/cursor2", "cursors/cursor2.2"},
        {CursorType::Cursor_3, "cursors/cursor3", "cursors/cursor3.2"},
        {CursorType::Cursor_4, "cursors/cursor4", "cursors/cursor4.2"},
        {CursorType::Cursor_5, "cursors/cursor5", "cursors/cursor5.2"},
        {CursorType::Cursor_6, "cursors/cursor6.2", "cursors/cursor6"},
        {CursorType::Cursor_7, "cursors/cursor7.2", "cursors/cursor7"},
        {CursorType::Cursor_8, "cursors/cursor8", "cursors/cursor8.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normal);
        // A new cursor for each type, so no picture or hot spot carries over from the case before.
        game.loadScreenNow("overlay");
        cursor->cursorType = c.type;
        game.step();
        EXPECT_EQ(cursor->currentCursorType, c.type);
        EXPECT_EQ(cursor->defaultCursorSprite, c.normal);
        EXPECT_EQ(cursor->pressedCursorSprite, c.pressed);
        EXPECT_EQ(image->visual().picture, c.normal);
        // For types 6 and 7 the picture at rest is the ".2" one, whose own hot spot would give
        // 0.75. Getting 0.25 here shows that the plain picture is the one asked.
        EXPECT_EQ(pivot(), (eng::Vec2{0.25f, 0.25f}));
        press({100, 100});
        EXPECT_EQ(image->visual().picture, c.pressed);
        game.step();  // held: stays pressed
        EXPECT_EQ(image->visual().picture, c.pressed);
        release({100, 100});
        EXPECT_EQ(image->visual().picture, c.normal);
    }
}

TEST_F(Cursor, ChangingTheTypeWhileRunningLoadsTheNewPairInTheNextTick) {
    game.step();
    ASSERT_EQ(image->visual().picture, "cursors/hand_outline");
    // Just sets the wish. The picture stays as it is until the next tick compares the wanted type
    // with the current one.
    cursor->cursorType = CursorType::Cursor_3;
    EXPECT_EQ(image->visual().picture, "cursors/hand_outline");
    game.step();
    EXPECT_EQ(cursor->currentCursorType, CursorType::Cursor_3);
    EXPECT_EQ(image->visual().picture, "cursors/cursor3");
    press({5, 5});
    EXPECT_EQ(image->visual().picture, "cursors/cursor3.2");

    // Once loaded, nothing is looked up again frame after frame.
    const int lookups = pictures.lookups;
    game.step();
    game.step();
    EXPECT_EQ(pictures.lookups, lookups);
}

TEST_F(Cursor, ChangeCursorLoadsOnlyWhenTheWantedTypeDiffers) {
    game.step();
    const int lookups = pictures.lookups;
    cursor->ChangeCursor();
    EXPECT_EQ(pictures.lookups, lookups);
    cursor->cursorType = CursorType::Cursor_7;
    // Called directly, it swaps the picture at once, without waiting for a tick.
    cursor->ChangeCursor();
    EXPECT_EQ(image->visual().picture, "cursors/cursor7.2");
    EXPECT_GT(pictures.lookups, lookups);
}

TEST_F(Cursor, TypeOutsideTheNineKeepsThePicturesAndIsNotRetried) {
    game.step();
    // Goes through one whole click first, so the count below already includes any lookup a press
    // might cause.
    press({50, 50});
    release({50, 50});
    const int lookups = pictures.lookups;
    cursor->cursorType = static_cast<CursorType>(12);
    game.step();
    // The unknown type is still taken over as the current one. Otherwise the two would differ on
    // every tick and the load would be tried again each time.
    EXPECT_EQ(cursor->currentCursorType, static_cast<CursorType>(12));
    EXPECT_EQ(image->visual().picture, "cursors/hand_outline");
    press({50, 50});
    EXPECT_EQ(image->visual().picture, "cursors/hand_outline_pressed");
    game.step();
    EXPECT_EQ(pictures.lookups, lookups);
    EXPECT_TRUE(runtime.log.lines().empty());
}

TEST_F(Cursor, PressMovesTheEffectToTheCursorAndPlaysItOnlyWhenClicksAreShown) {
    for (bool showClicks : {false, true}) {
        SCOPED_TRACE(showClicks ? "clicks shown" : "clicks hidden");
        game.loadScreenNow("overlay");
        cursor->showClicks = showClicks;
        cursor->cursorSize = 2;
        game.step();
        // The counter is compared before and after the press, so the hidden case can prove that it
        // leaves the random sequence untouched.
        const uint64_t draws = runtime.random.draws();
        press({300, 200});
        EXPECT_EQ(image->visual().picture, "cursors/hand_outline_pressed");
        // The image sits at its offset from the holder, scaled with the cursor.
        EXPECT_EQ(image->position(), (eng::Vec3{320, 212, 0}));
        // The offset (10, 6) is doubled by the cursor size of 2: 300 + 20 = 320 and 200 + 12 =
        // 212. The effect is moved there even when clicks are hidden.
        EXPECT_EQ(fx->position(), image->position());
        if (showClicks) {
            EXPECT_EQ(animator->history(), std::vector<std::string>{"clicked"});
            // One draw for the turn and one for the size. All three axes share that single size,
            // so the effect keeps its proportions.
            EXPECT_EQ(runtime.random.draws() - draws, 2u);
            const float angle = fx->localEuler().z;
            EXPECT_GE(angle, 0.0f);
            EXPECT_LE(angle, 45.0f);
            EXPECT_EQ(fx->localEuler().x, 0.0f);
            EXPECT_EQ(fx->localEuler().y, 0.0f);
            EXPECT_GE(fx->localScale().x, 0.6f);
            EXPECT_LE(fx->localScale().x, 1.0f);
            EXPECT_EQ(fx->localScale().y, fx->localScale().x);
            EXPECT_EQ(fx->localScale().z, fx->localScale().x);
        } else {
            EXPECT_TRUE(animator->history().empty());
            EXPECT_EQ(runtime.random.draws(), draws);
            EXPECT_EQ(fx->localScale(), (eng::Vec3{1, 1, 1}));
        }
    }
}

TEST_F(Cursor, ClickEffectDrawsItsTurnAndSizeAcrossTheirWholeRanges) {
    cursor->showClicks = true;
    game.step();
    // Each minimum starts at the top of its range and each maximum below anything expected, so the
    // first click already replaces them.
    float minAngle = 45, maxAngle = 0, minScale = 1, maxScale = 0;
    for (int i = 0; i < 300; ++i) {
        press({10, 10});
        release({10, 10});
        minAngle = std::min(minAngle, fx->localEuler().z);
        maxAngle = std::max(maxAngle, fx->localEuler().z);
        minScale = std::min(minScale, fx->localScale().x);
        maxScale = std::max(maxScale, fx->localScale().x);
    }
    EXPECT_EQ(animator->history().size(), 300u);
    // The outer bounds must never be crossed, and the inner ones show that the draws come close to
    // both ends: within 2 of 45 degrees and within 0.02 of the sizes 0.6 and 1.
    EXPECT_GE(minAngle, 0.0f);
    EXPECT_LT(minAngle, 2.0f);
    EXPECT_GT(maxAngle, 43.0f);
    EXPECT_LE(maxAngle, 45.0f);
    EXPECT_GE(minScale, 0.6f);
    EXPECT_LT(minScale, 0.62f);
    EXPECT_GT(maxScale, 0.98f);
    EXPECT_LE(maxScale, 1.0f);
}

TEST_F(Cursor, MissingPictureKeepsTheCurrentCursorWithOneLine) {
    // Takes away just the pressed half of the pair. The normal picture still exists but must not
    // be used alone, so both old pictures stay.
    pictures.entries.erase("cursors/cursor4.2");
    game.step();
    cursor->cursorType = CursorType::Cursor_4;
    game.step();
    // A second tick with the same type must not try again, which would add a second line to the
    // log.
    game.step();
    EXPECT_EQ(image->visual().picture, "cursors/hand_outline");
    EXPECT_EQ(cursor->pressedCursorSprite, "cursors/hand_outline_pressed");
    ASSERT_EQ(runtime.log.lines().size(), 1u);
    EXPECT_NE(runtime.log.lines()[0].find("cursors/cursor4.2"), std::string::npos);
}

TEST_F(Cursor, HotSpotWithoutASizeLeavesThePivotAlone) {
    // A hot spot is divided by the picture's size, so a width of 0 gives no usable pivot. The
    // picture itself still changes; the pivot keeps its last good value and one line is logged.
    pictures.entries["cursors/cursor2"].size = {0, 32};
    game.step();
    ASSERT_EQ(pivot(), (eng::Vec2{0.25f, 0.25f}));
    cursor->cursorType = CursorType::Cursor_2;
    game.step();
    EXPECT_EQ(image->visual().picture, "cursors/cursor2");
    EXPECT_EQ(pivot(), (eng::Vec2{0.25f, 0.25f}));
    EXPECT_EQ(runtime.log.lines().size(), 1u);
}

TEST_F(Cursor, WithoutAPictureLibraryTheCursorStillSwapsByName) {
    // Removed before the first tick, so the cursor never had a library to ask. The names are then
    // used unchecked, and no LayoutRect is added because there is no hot spot to put in it.
    runtime.platform.pictures = nullptr;
    cursor->cursorType = CursorType::Cursor_6;
    game.step();
    EXPECT_EQ(image->visual().picture, "cursors/cursor6.2");
    EXPECT_EQ(image->getComponent<LayoutRect>(), nullptr);
    press({1, 1});
    EXPECT_EQ(image->visual().picture, "cursors/cursor6");
    EXPECT_TRUE(runtime.log.lines().empty());
}

}  // namespace
}  // namespace dulcora
