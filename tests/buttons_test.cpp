// On-screen buttons are pressed by the frame's own hit test: the nearest usable
// button under a press acts, in the input phase, and the runner's "button NAME"
// goes through the same test at the button's centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Buttons.h"
#include "engine/Camera.h"
#include "engine/Game.h"
#include "host/SimDriver.h"

using namespace eng;

namespace {

struct ButtonsTest : ::testing::Test {
    Game game;
    std::vector<std::string> pressed;
    Scene* scene = nullptr;

    void SetUp() override {
        game.setScreenSize(400, 800);
        game.registerScreen("s", [](Scene&) {});
        game.loadScreenNow("s");
        scene = game.scene();
        auto* cam = scene->createObject("cam")->addComponent<Camera>();
        cam->designSize = {10, 20};  // 40 pixels a unit on 400 x 800
        scene->setMainCamera(cam);
    }
    // A screen-space button of w x h pixels centred on (x, y) at depth z.
    Button* screenButton(const std::string& name, float x, float y, float w, float h, float z = 0) {
        GameObject* o = scene->createObject(name);
        o->editVisual().screenSpace = true;
        o->editVisual().size = {w, h};
        o->setLocalPosition({x, y, z});
        auto* b = o->addComponent<Button>();
        b->onClick = [this, name] { pressed.push_back(name); };
        return b;
    }
    void pressAt(Vec2 p) {
        game.input().press(p);
        game.step();
        game.input().release(p);
        game.step();
    }
};

TEST_F(ButtonsTest, ThePressLandsOnTheNearestUsableButtonUnderIt) {
    screenButton("back", 100, 100, 80, 40, 5);
    screenButton("front", 120, 100, 80, 40, 1);
    Button* hidden = screenButton("hidden", 300, 100, 80, 40);
    hidden->gameObject()->setActive(false);
    Button* off = screenButton("off", 300, 300, 80, 40);
    off->interactable = false;

    struct Case {
        Vec2 at;
        std::vector<std::string> want;
    } cases[] = {
        {{70, 100}, {"back"}},              // only the back one is here
        {{110, 100}, {"front"}},            // both: the nearer wins
        {{150, 115}, {"front"}},            // inside the front one's edge
        {{161, 100}, {}},                   // just beyond it
        {{300, 100}, {}},                   // an inactive button is not there
        {{300, 300}, {}},                   // nor one that cannot be used
    };
    for (const Case& c : cases) {
        pressed.clear();
        pressAt(c.at);
        EXPECT_EQ(pressed, c.want) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(ButtonsTest, AWorldButtonIsHitWhereTheCameraShowsIt) {
    GameObject* o = scene->createObject("world");
    o->editVisual().size = {2, 1};  // 80 x 40 pixels
    o->setLocalPosition({0, 0, 10});
    o->addComponent<Button>()->onClick = [this] { pressed.push_back("world"); };
    const std::optional<ButtonArea> area = buttonArea(*scene, *o);
    ASSERT_TRUE(area);
    EXPECT_NEAR(area->centre.x, 200, 1e-3);
    EXPECT_NEAR(area->centre.y, 400, 1e-3);
    EXPECT_NEAR(area->halfWidth, 40, 1e-3);
    pressAt({235, 415});
    pressAt({245, 400});  // outside
    EXPECT_EQ(pressed, std::vector<std::string>{"world"});
}

TEST_F(ButtonsTest, ItActsInTheInputPhaseOnlyOnThePressAndTheFrameStillSeesThePress) {
    class Watcher : public Component {
    public:
        std::vector<std::string>* seen = nullptr;
        void update() override {
            if (scene().game().inputState().buttonDown) seen->push_back("frame saw the press");
        }
    };
    Button* b = screenButton("b", 100, 100, 80, 40);
    b->onClick = [this] { pressed.push_back("clicked in phase " + std::to_string(game.phase())); };
    scene->createObject("w")->addComponent<Watcher>()->seen = &pressed;
    game.input().press({100, 100});
    game.step();
    EXPECT_EQ(pressed, (std::vector<std::string>{"clicked in phase 1", "frame saw the press"}));
    game.input().release({100, 100});
    game.step();
    game.input().movePointer({100, 100});
    game.step();
    EXPECT_EQ(pressed.size(), 2u) << "holding, releasing or hovering presses nothing";
}

TEST(RunnerButtons, PressesTheRestartButtonAtItsCentreAndNotWhenSomethingCoversIt) {
    for (bool covered : {false, true}) {
        dulcora::SimOptions o;
        o.level = "3,4,6,1_0_0_0_60_0_0_0_0_0";
        dulcora::SimDriver sim(o);
        Scene* s = sim.game().scene();
        ASSERT_TRUE(s);
        GameObject* restart = nullptr;
        for (GameObject* g : s->allObjects())
            if (g->name == "restart" && g->getComponent<Button>()) restart = g;
        ASSERT_TRUE(restart) << "the level screen has a restart button";
        restart->setActive(true);  // it shows after the first move
        const std::optional<ButtonArea> area = buttonArea(*s, *restart);
        ASSERT_TRUE(area);
        bool coverPressed = false;
        if (covered) {
            // A nearer button over the restart button takes every press there.
            GameObject* lid = s->createObject("lid");
            lid->editVisual().screenSpace = true;
            lid->editVisual().size = {4 * area->halfWidth, 4 * area->halfHeight};
            lid->setLocalPosition({area->centre.x, area->centre.y, area->depth - 1});
            lid->addComponent<Button>()->onClick = [&coverPressed] { coverPressed = true; };
        }
        const uint64_t before = sim.game().frame();
        EXPECT_EQ(sim.button("restart"), !covered);
        EXPECT_EQ(sim.game().frame(), covered ? before : before + 1) << "a button costs one frame";
        EXPECT_FALSE(coverPressed) << "the runner never presses a button it was not asked for";
    }
}

}  // namespace
