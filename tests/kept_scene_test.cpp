// The kept drawing walks only the objects marked changed and what lies below
// them. Whatever a change does to the tree (a parent moved or hidden, a child
// moved to another parent, destroyed, made under a hidden parent, brought in
// front of another), the kept drawing put together must be the very list a
// full walk makes; and a change to one plate walks that plate alone.
#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Game.h"
#include "host/SimDriver.h"
#include "level/LevelTable.h"
#include "render/KeptScene.h"
#include "render/SceneDraw.h"
#include "support/SmallCanvas.h"
#include "support/KeptSceneKit.h"

namespace {

using dulcora::sameList;
using eng::GameObject;

render::Area noTextArea(const render::TextRun& t) {
    render::Area a;
    a.add(t.x - t.size, t.y - t.size);
    a.add(t.x + t.size, t.y + t.size);
    return a;
}

std::size_t subtreeSize(const GameObject* o) {
    std::size_t n = 1;
    for (const GameObject* c : o->children()) n += subtreeSize(c);
    return n;
}

// Two plates of pie wedges side by side, a label on each, a screen-layer bar.
struct Plates {
    eng::Game game;
    eng::Scene* s = nullptr;
    GameObject* plate[2] = {};
    std::vector<GameObject*> wedges[2];
    GameObject* label[2] = {};
    GameObject* bar = nullptr;

    Plates() {
        s = dulcora::emptySceneWithCamera(game, 360, 640, {9, 16});
        for (int p = 0; p < 2; ++p) {
            plate[p] = s->createObject("plate" + std::to_string(p));
            plate[p]->setLocalPosition({p == 0 ? -2.0f : 2.0f, 0, 0});
            eng::Visual& v = plate[p]->editVisual();
            v.shape = eng::Shape::Circle;
            v.size = {3, 3};
            v.color = {0.9f, 0.9f, 0.95f, 1};
            for (int k = 0; k < 3; ++k) {
                GameObject* w = s->createObject("wedge", plate[p]);
                w->setLocalEuler({0, 0, 120.0f * float(k)});
                w->setLocalZ(-0.1f);
                eng::Visual& wv = w->editVisual();
                wv.shape = eng::Shape::Wedge;
                wv.look = eng::Look::pie(1 + k + p);
                wv.radius = 1.2f;
                wv.angle = 120;
                wedges[p].push_back(w);
            }
            label[p] = s->createObject("label", plate[p]);
            label[p]->setLocalPosition({0, -2, -0.2f});
            label[p]->editVisual().shape = eng::Shape::Text;
            label[p]->editVisual().text = std::to_string(p);
        }
        bar = s->createObject("bar");
        bar->setLocalPosition({180, 40, 0});
        bar->editVisual().shape = eng::Shape::Rect;
        bar->editVisual().screenSpace = true;
        bar->editVisual().size = {200, 20};
    }
};

TEST(KeptScene, EveryChangeToTheTreeKeepsTheListAFullWalkMakes) {
    Plates t;
    render::KeptScene kept(noTextArea);
    render::DrawList keptList, fullList;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first frame", [] {}},
        {"a plate moved", [&] { t.plate[0]->setLocalPosition({-1.5f, 1, 0}); }},
        {"a plate turned and scaled", [&] {
             t.plate[1]->setLocalEuler({0, 0, 15});
             t.plate[1]->setLocalScale({1.2f, 1.2f, 1});
         }},
        {"a wedge recoloured", [&] { t.wedges[0][1]->editVisual().look = eng::Look::pie(5); }},
        {"a label's text", [&] { t.label[1]->editVisual().text = "12"; }},
        {"a plate hidden", [&] { t.plate[0]->setActive(false); }},
        {"a wedge moved under the hidden plate", [&] { t.wedges[0][0]->setLocalZ(-0.3f); }},
        {"a wedge made under the hidden plate", [&] {
             GameObject* w = t.s->createObject("late", t.plate[0]);
             w->editVisual().shape = eng::Shape::Wedge;
             w->editVisual().look = eng::Look::pie(2);
         }},
        {"the plate shown again", [&] { t.plate[0]->setActive(true); }},
        {"a wedge moved to the other plate", [&] { t.wedges[0][2]->setParent(t.plate[1]); }},
        {"and kept its local values", [&] { t.wedges[1][0]->setParent(t.plate[0], false); }},
        {"a wedge destroyed", [&] { t.wedges[1][1]->destroy(); }},
        {"a plate brought in front", [&] { t.plate[1]->setLocalZ(-1); }},
        {"sorted after the bar", [&] { t.bar->editVisual().sortOrder = -5; }},
        {"a whole plate destroyed", [&] { t.plate[0]->destroy(); }},
        {"a plate made", [&] {
             GameObject* p = t.s->createObject("plate2");
             p->editVisual().shape = eng::Shape::Circle;
             t.s->createObject("wedge", p)->editVisual().shape = eng::Shape::Wedge;
         }},
        {"the bar moved by a tween", [&] {
             t.s->tweens().localMoveTo(t.bar, {180, 300, 0}, 1.0f);
             t.s->tweens().update(0.5, 1);
         }},
        {"the camera moved", [&] { t.s->mainCamera()->gameObject()->setLocalX(0.5f); }},
        {"nothing at all", [] {}},
    };
    for (const auto& [what, step] : steps) {
        step();
        kept.update(*t.s);
        kept.fullList(keptList);
        render::drawScene(*t.s, fullList);
        EXPECT_TRUE(sameList(keptList, fullList)) << what;
    }
    EXPECT_FALSE(kept.update(*t.s)) << "nothing changed";
    EXPECT_EQ(kept.visitedCount(), 0u);
}

TEST(KeptScene, AChangedObjectIsWalkedWithWhatLiesBelowItAndNothingElse) {
    Plates t;
    render::KeptScene kept(noTextArea);
    kept.update(*t.s);
    EXPECT_EQ(kept.visitedCount(), t.s->allObjects().size()) << "the first update walks everything";
    kept.update(*t.s);
    EXPECT_EQ(kept.visitedCount(), 0u);
    t.label[1]->editVisual().text = "7";
    EXPECT_TRUE(kept.update(*t.s));
    EXPECT_EQ(kept.visitedCount(), 1u);
    EXPECT_EQ(kept.redrawnCount(), 1u);
    t.plate[0]->setLocalScale({1.1f, 1.1f, 1});
    EXPECT_TRUE(kept.update(*t.s));
    EXPECT_EQ(kept.visitedCount(), subtreeSize(t.plate[0]));
    EXPECT_GT(kept.redrawnCount(), 0u);
    // Its look taken to write but left as it was: a walk, nothing drawn again.
    t.plate[1]->setLocalPosition({3, 0, 0});
    kept.update(*t.s);
    t.plate[1]->editVisual();
    EXPECT_FALSE(kept.update(*t.s));
    EXPECT_EQ(kept.visitedCount(), subtreeSize(t.plate[1]));
    EXPECT_EQ(kept.redrawnCount(), 0u);
}

TEST(KeptScene, APulsingPlateOnTheBusiestDayWalksThatPlateAlone) {
    dulcora::SimDriver sim(dulcora::busiestOnSmallCanvas(0));
    render::KeptScene kept(noTextArea);
    std::size_t mostAtRest = 0;
    int frames = 0;
    sim.game().onDraw = [&](eng::Scene& s) {
        kept.update(s);
        ++frames;
        mostAtRest = std::max(mostAtRest, kept.visitedCount());
    };
    sim.wait(14);  // the customers walk in and settle
    frames = 0, mostAtRest = 0;
    sim.wait(2);
    // At rest nothing is walked, and nothing is timed: the hidden hint hands
    // of a day without the tutorial do not blink, so the loop may sleep.
    const eng::Scene& scene = *sim.game().scene();
    EXPECT_EQ(mostAtRest, 0u);
    EXPECT_GT(frames, 100);
    EXPECT_TRUE(std::isinf(sim.game().nextTimedEvent()));
    // Picked, a plate pulses: each frame walks that plate and what it holds.
    sim.tap(0, 0);
    sim.frames(3);
    const GameObject* pulsing = nullptr;
    for (const GameObject* g : scene.allObjects())
        if (sim.game().scene()->tweens().countFor(g) > 0) pulsing = g;
    ASSERT_NE(pulsing, nullptr) << "a plate pulses";
    sim.frames(1);
    EXPECT_GT(kept.visitedCount(), 0u);
    EXPECT_LE(kept.visitedCount(), subtreeSize(pulsing));
    EXPECT_LT(kept.visitedCount() * 10, scene.allObjects().size());
    sim.game().onDraw = nullptr;
}

}  // namespace
