// A front end shows a frame only when the scene watch or the clock says the
// picture changed. That is sound only if an unchanged digest, after a frame that
// did not move with the clock, always means the very same draw list: checked
// here on every frame of real play, and the level screen must come to rest.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "host/SimDriver.h"
#include "level/LevelTable.h"
#include "render/SceneDraw.h"
#include "render/SceneWatch.h"

namespace {

bool sameList(const render::DrawList& a, const render::DrawList& b) {
    const auto& ga = a.geometry();
    const auto& gb = b.geometry();
    if (ga.vertices.size() != gb.vertices.size() || ga.indices != gb.indices) return false;
    if (!ga.vertices.empty() &&
        std::memcmp(ga.vertices.data(), gb.vertices.data(), ga.vertices.size() * sizeof(render::Vertex)) != 0)
        return false;
    if (a.commands().size() != b.commands().size() || a.texts().size() != b.texts().size() ||
        a.pictures().size() != b.pictures().size())
        return false;
    for (std::size_t i = 0; i < a.commands().size(); ++i)
        if (a.commands()[i].kind != b.commands()[i].kind || a.commands()[i].indexBegin != b.commands()[i].indexBegin)
            return false;
    for (std::size_t i = 0; i < a.texts().size(); ++i) {
        const auto &x = a.texts()[i], &y = b.texts()[i];
        if (x.text != y.text || x.x != y.x || x.y != y.y || x.size != y.size || !(x.colour == y.colour)) return false;
    }
    for (std::size_t i = 0; i < a.pictures().size(); ++i) {
        const auto &x = a.pictures()[i], &y = b.pictures()[i];
        if (x.name != y.name || x.dest.x != y.dest.x || x.dest.y != y.dest.y || x.dest.w != y.dest.w ||
            x.dest.h != y.dest.h || x.fillAmount != y.fillAmount || !(x.tint == y.tint))
            return false;
    }
    return true;
}

// Draws every frame and checks the promise; counts how often each case came up.
struct Watcher {
    render::SceneWatch watch;
    render::DrawList last, now;
    bool haveLast = false;
    int quietFrames = 0, shownFrames = 0, broken = 0;
    std::string firstBreak;

    void frame(eng::Scene& s) {
        const bool changed = watch.changed(s);
        render::drawScene(s, now);
        if (haveLast && !changed && !last.movesWithClock) {
            ++quietFrames;
            if (!sameList(last, now)) {
                if (!broken++) firstBreak = "frame " + std::to_string(s.game().frame()) + " of " + s.name();
            }
        } else {
            ++shownFrames;
        }
        std::swap(last, now);
        haveLast = true;
    }
};

TEST(SceneWatch, AnUnchangedSceneDrawsTheSameListThroughWholeLevelsOfPlay) {
    // A new player's first days, played through menu and level screens with
    // taps, merges, deliveries and wins, and the drag mode.
    for (bool drag : {false, true}) {
        dulcora::SimOptions o;
        o.level = dulcora::builtInLevelCodes().at(2);
        o.drag = drag;
        o.cursor = 0;  // the on-screen cursor and its click ring are drawn too
        o.width = 540;
        o.height = 960;
        dulcora::SimDriver sim(o);
        Watcher w;
        sim.game().onDraw = [&w](eng::Scene& s) { w.frame(s); };
        sim.wait(2);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 6; ++y) {
                if (drag) {
                    sim.press(x, y);
                    sim.move((x + 1) % 4, (y + 2) % 6);
                    sim.release((x + 1) % 4, (y + 2) % 6);
                } else {
                    sim.tap(x, y);
                    sim.tap((x + 1) % 4, (y + 2) % 6);
                }
                sim.wait(0.4);
            }
        sim.wait(12);
        EXPECT_EQ(w.broken, 0) << "first at " << w.firstBreak;
        EXPECT_GT(w.quietFrames, 300) << "a level at rest must be seen as unchanged";
        EXPECT_GT(w.shownFrames, 60) << "play must be seen as changes";
    }
}

TEST(SceneWatch, TheLevelScreenComesToRestWithItsCustomerWaiting) {
    dulcora::SimOptions o;
    o.level = dulcora::builtInLevelCodes().at(5);
    dulcora::SimDriver sim(o);
    render::DrawList list;
    render::SceneWatch watch;
    // The customer walks in, greets and waits; nothing else moves.
    sim.wait(12);
    ASSERT_EQ(sim.screen(), "game");
    render::drawScene(*sim.game().scene(), list);
    EXPECT_FALSE(list.movesWithClock) << "a waiting customer settles and stands still";
    watch.changed(*sim.game().scene());
    sim.frames(120);
    EXPECT_FALSE(watch.changed(*sim.game().scene())) << "two seconds at rest change nothing";
    // A tap changes the picture (the cake is picked up).
    sim.tap(0, 0);
    sim.frames(2);
    sim.tap(1, 1);
    sim.frames(2);
    EXPECT_TRUE(watch.changed(*sim.game().scene()));
}

TEST(SceneWatch, SeesEachKindOfChange) {
    eng::Game game;
    game.registerScreen("s", [](eng::Scene&) {});
    game.loadScreenNow("s");
    eng::Scene& s = *game.scene();
    eng::GameObject* a = s.createObject("a");
    eng::GameObject* b = s.createObject("b");
    render::SceneWatch watch;
    EXPECT_TRUE(watch.changed(s)) << "the first look always counts as a change";
    EXPECT_FALSE(watch.changed(s));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { a->setLocalX(a->localPosition().x + 0.01f); }},
        {"rotation", [&] { a->setLocalEuler({a->localEuler().x, a->localEuler().y, a->localEuler().z + 1}); }},
        {"scale", [&] { a->setLocalScale({a->localScale().x, 0.5f, a->localScale().z}); }},
        {"parent", [&] { b->setParent(a, false); }},
        {"activity", [&] { b->setActive(false); }},
        {"colour", [&] { a->editVisual().color.a = 0.5f; }},
        {"text", [&] { a->editVisual().text = "12"; }},
        {"fill", [&] { a->editVisual().fillAmount = 0.25f; }},
        {"look", [&] { a->editVisual().look = eng::Look::ring(); }},
        {"kind of look", [&] { a->editVisual().look = eng::Look::pie(3); }},
        {"pie type", [&] { a->editVisual().look = eng::Look::pie(4); }},
        {"line points", [&] { a->editVisual().points.push_back({}); }},
        {"animation state", [&] { a->addComponent<eng::Animator>()->setTrigger("walk"); }},
        {"same state again", [&] { a->getComponent<eng::Animator>()->setTrigger("walk"); }},
        {"new object", [&] { s.createObject("c"); }},
        {"a child made", [&] { s.createObject("d", a); }},
        {"a child destroyed", [&] { s.find("d")->destroy(); }},
        {"a root destroyed", [&] { s.find("c")->destroy(); }},
        {"screen size", [&] { game.setScreenSize(720, 1280); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(watch.changed(s)) << what;
        EXPECT_FALSE(watch.changed(s)) << what << ", looked at again";
    }
    // Under a hidden parent nothing draws, so nothing there is a change.
    b->setActive(true);
    a->setActive(false);
    EXPECT_TRUE(watch.changed(s));
    b->setLocalY(b->localPosition().y + 3);
    b->editVisual().text = "hidden";
    s.createObject("e", b);
    EXPECT_FALSE(watch.changed(s)) << "changes out of sight";
    s.find("e")->destroy();
    EXPECT_FALSE(watch.changed(s)) << "destroyed out of sight";
    eng::GameObject* shownOne = s.createObject("f", s.createObject("g"));
    EXPECT_TRUE(watch.changed(s));
    shownOne->setParent(b);
    EXPECT_TRUE(watch.changed(s)) << "taken out of sight";
    EXPECT_EQ(watch.visitedCount(), 1u) << "only what was marked is walked";
    watch.reset();
    EXPECT_TRUE(watch.changed(s));
}

}  // namespace
