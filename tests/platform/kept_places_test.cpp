// When the objects a change walks keep their places in the drawing order, the
// kept drawing looks at their units alone instead of going through the whole
// order. Random scenes under random changes (small moves and pulses that keep
// places, moves in depth, new sort orders, hidden and shown objects, bursts
// that move with the clock, objects made and destroyed) must give exactly what
// the whole pass gives: the drawing order (the very list a full drawing makes),
// the changed areas, what is steady, the lists within any box, and the pixels
// a canvas keeps from them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Game.h"
#include "platform/Canvas.h"
#include "platform/StillLayer.h"
#include "render/KeptScene.h"
#include "render/SceneDraw.h"
#include "../support/KeptSceneKit.h"

namespace {

using dulcora::sameList;
using eng::GameObject;

constexpr render::Rgba kBackground{24, 18, 16, 255};
constexpr int kWidth = 240, kHeight = 400;

bool sameAreas(const std::vector<render::Area>& a, const std::vector<render::Area>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(render::Area)) == 0);
}

// Where the canvas lays a text out, as the desktop's kept frame takes it.
render::KeptScene::TextArea textAreaOn(platform::Canvas& canvas) {
    return [&canvas](const render::TextRun& run) {
        render::Area a;
        const render::Point size = canvas.measureText(run.text, run.size);
        const auto [x, y] = platform::Canvas::textOrigin(run, size);
        a.add(std::floor(x) - 2, std::floor(y) - 2);
        a.add(std::ceil(x + size.x) + 2, std::ceil(y + size.y) + 2);
        return a;
    };
}

// A random scene: plates of wedges sharing a depth (drawn layer by layer),
// discs, rings, panels, labels, screen-layer bars and bursts.
struct RandomScene {
    eng::Game game;
    eng::Scene* s = nullptr;
    std::mt19937 rng;
    std::vector<GameObject*> objects;

    explicit RandomScene(unsigned seed) : rng(seed) {
        s = dulcora::emptySceneWithCamera(game, kWidth, kHeight, {6, 10});
        const int roots = 6 + int(rng() % 6);
        for (int i = 0; i < roots; ++i) make(nullptr);
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    GameObject* any() { return objects[rng() % objects.size()]; }

    GameObject* make(GameObject* parent) {
        GameObject* o = s->createObject("o", parent);
        objects.push_back(o);
        o->setLocalPosition({uniform(-3, 3), uniform(-5, 5), float(int(rng() % 4)) * -0.1f});
        eng::Visual& v = o->editVisual();
        v.color = {uniform(0, 1), uniform(0, 1), uniform(0, 1), rng() % 4 ? 1.0f : 0.6f};
        switch (rng() % 7) {
            case 0: {  // a plate of wedges at one depth
                v.shape = eng::Shape::Circle;
                v.size = {2, 2};
                const int n = 2 + int(rng() % 3);
                for (int k = 0; k < n; ++k) {
                    GameObject* w = s->createObject("wedge", o);
                    objects.push_back(w);
                    w->setLocalEuler({0, 0, 360.0f / float(n) * float(k)});
                    w->setLocalZ(-0.05f);
                    eng::Visual& wv = w->editVisual();
                    wv.shape = rng() % 3 ? eng::Shape::Wedge : eng::Shape::RingWedge;
                    wv.look = eng::Look::pie(1 + int(rng() % 6));
                    wv.radius = 0.8f;
                    wv.innerRadius = 0.3f;
                    wv.angle = 360.0f / float(n);
                }
                break;
            }
            case 1:
                v.shape = eng::Shape::Circle;
                v.size = {uniform(0.3f, 2), uniform(0.3f, 2)};
                if (rng() % 2) v.outline = {0.1f, 0.1f, 0.1f, 1};
                break;
            case 2:
                v.shape = eng::Shape::Rect;
                v.size = {uniform(0.5f, 3), uniform(0.3f, 2)};
                v.radius = uniform(0, 0.3f);
                break;
            case 3:
                v.shape = eng::Shape::Text;
                v.text = std::to_string(rng() % 100);
                break;
            case 4:
                v.shape = eng::Shape::Rect;
                v.screenSpace = true;
                v.size = {uniform(20, 120), uniform(10, 40)};
                v.sortOrder = int(rng() % 3);
                o->setLocalPosition({uniform(0, kWidth), uniform(0, kHeight), 0});
                break;
            case 5: {
                v.shape = eng::Shape::Particles;
                v.size = {1.5f, 1.5f};
                auto* burst = o->addComponent<eng::ParticleEffect>();
                burst->duration = 0.3f;
                burst->play();
                break;
            }
            default:
                v.shape = eng::Shape::None;  // a holder that moves what it holds
                for (int k = 0; k < 2; ++k) make(o)->setLocalPosition({uniform(-1, 1), uniform(-1, 1), -0.1f});
                break;
        }
        return o;
    }

    // One change, mostly of the kinds that keep places (a nudge, a pulse, a recolour).
    void change() {
        GameObject* o = any();
        if (o->destroyed()) return;
        switch (rng() % 17) {
            case 0: case 1: case 2: case 3: {
                const eng::Vec3 p = o->localPosition();
                o->setLocalPosition({p.x + uniform(-0.05f, 0.05f), p.y + uniform(-0.05f, 0.05f), p.z});
                break;
            }
            case 4: case 5: case 6: {
                const float k = uniform(0.9f, 1.1f);
                o->setLocalScale({k, k, 1});
                break;
            }
            case 7: o->editVisual().color.r = uniform(0, 1); break;
            case 8: o->editVisual(); break;  // taken to write, left as it was
            case 9: o->setLocalZ(float(int(rng() % 4)) * -0.1f); break;
            case 10: o->editVisual().sortOrder = int(rng() % 3); break;
            case 11: o->setActive(!o->activeSelf()); break;
            case 12:
                if (auto* burst = o->getComponent<eng::ParticleEffect>()) burst->play();
                else o->setLocalEuler({0, 0, uniform(-20, 20)});
                break;
            case 13: if (rng() % 4 == 0) make(rng() % 2 ? o : nullptr); break;
            case 14: if (rng() % 6 == 0) o->destroy(); break;
            case 15:  // outlined, a wedge is drawn whole, not layer by layer with the others
                o->editVisual().outline = {0, 0, 0, o->visual().outline.a > 0 ? 0.0f : 1.0f};
                break;
            default: break;  // the clock alone
        }
    }
};

TEST(KeptPlaces, RandomChangesGiveWhatTheWholePassGives) {
    int quick = 0, whole = 0, updates = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        RandomScene t(seed);
        std::string error;
        auto canvas = platform::Canvas::offscreen(kWidth, kHeight, {}, &error);
        auto reference = platform::Canvas::offscreen(kWidth, kHeight, {}, &error);
        ASSERT_TRUE(canvas && reference) << error;
        render::KeptScene fast(textAreaOn(*canvas)), full(textAreaOn(*canvas));
        full.setKeepPlaces(false);
        platform::StillLayer still, stillFull;
        render::DrawList a, b, drawn;
        std::vector<uint32_t> pa, pb;
        for (int step = 0; step < 120; ++step) {
            const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            const int changes = int(t.rng() % 3);
            for (int c = 0; c < changes; ++c) t.change();
            t.game.step();
            const bool changedFast = fast.update(*t.s);
            const bool changedFull = full.update(*t.s);
            ++updates;
            quick += fast.keptPlaces();
            whole += !fast.keptPlaces() && changedFast;
            ASSERT_FALSE(full.keptPlaces());
            ASSERT_EQ(changedFast, changedFull) << where;
            ASSERT_EQ(fast.whole(), full.whole()) << where;
            ASSERT_TRUE(sameAreas(fast.changes(), full.changes())) << where;
            ASSERT_EQ(fast.steady(), full.steady()) << where;
            ASSERT_EQ(fast.drawnCount(), full.drawnCount()) << where;
            ASSERT_EQ(fast.movesWithClock(), full.movesWithClock()) << where;
            ASSERT_EQ(fast.visitedCount(), full.visitedCount()) << where;
            ASSERT_EQ(fast.redrawnCount(), full.redrawnCount()) << where;
            fast.fullList(a);
            render::drawScene(*t.s, drawn);
            ASSERT_TRUE(sameList(a, drawn)) << where;
            // A box anywhere, split anywhere the runs part.
            for (int k = 0; k < 3; ++k) {
                render::Area box;
                box.add(t.uniform(-20, kWidth), t.uniform(-20, kHeight));
                box.add(t.uniform(-20, kWidth + 20), t.uniform(-20, kHeight + 20));
                const std::size_t cut = fast.drawnCount() ? t.rng() % (fast.drawnCount() + 1) : 0;
                ASSERT_EQ(fast.runsPartAt(cut), full.runsPartAt(cut)) << where;
                fast.listWithin(box, 2, a, 0, cut);
                full.listWithin(box, 2, b, 0, cut);
                ASSERT_TRUE(sameList(a, b)) << where << ", box " << k;
                fast.listWithin(box, 2, a, cut, fast.drawnCount());
                full.listWithin(box, 2, b, cut, full.drawnCount());
                ASSERT_TRUE(sameList(a, b)) << where << ", box " << k;
            }
            // The frame kept in a canvas is the one the whole pass keeps.
            if (changedFast) still.draw(*canvas, fast, kBackground);
            if (changedFull) stillFull.draw(*reference, full, kBackground);
            canvas->present();
            reference->present();
            canvas->savePixels(pa);
            reference->savePixels(pb);
            ASSERT_TRUE(pa == pb) << where;
        }
    }
    // Both ways were taken, the one that keeps places in most frames.
    EXPECT_GT(quick, updates / 3);
    EXPECT_GT(whole, updates / 20);
}

}  // namespace
