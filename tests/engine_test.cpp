// Contracts of the runtime layer that the game's timing rests on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace eng;

namespace {

// trace() and the routines are free functions with no fixture at hand, so they reach the running
// test's log through this pointer. SetUp points it at the fixture's own vector; trace() doesn't
// check it for null, so nothing may trace before SetUp.
std::vector<std::string>* gTrace = nullptr;
void trace(const std::string& s) { gTrace->push_back(s); }

// The tick is traced before the hook runs, so whatever onTick starts or traces comes after "tick"
// in the log.
class Recorder : public Component {
public:
    std::function<void()> onTick;
    void start() override { trace("start"); }
    void update() override {
        trace("tick");
        // Calling an empty std::function throws std::bad_function_call, and a Recorder without a
        // hook is allowed.
        if (onTick) onTick();
    }
};

// Holds one Game with two registered screens and the log that trace() fills. A test calls load()
// first, then moves time on with game.step() for one frame or game.advance() for a span of
// seconds.
struct EngineTest : ::testing::Test {
    Game game;
    std::vector<std::string> log;
    std::function<void(Scene&)> build = [](Scene&) {};
    void SetUp() override {
        gTrace = &log;
        // The frame counts expected below rest on this step: 0.2 s is 12 frames, 0.15 s is 9.
        game.setFrameTime(1.0 / 60.0);
        // build is read when the screen loads, not here, so a test may still set it before it
        // calls load().
        game.registerScreen("a", [this](Scene& s) { build(s); });
        game.registerScreen("b", [](Scene& s) { s.createObject("b_root"); });
    }
    // The reference is to the scene current at the call. A test that switches screens has to ask
    // game.scene() again.
    Scene& load() {
        game.loadScreenNow("a");
        return *game.scene();
    }
};

// The tag is taken by value because a coroutine copies its parameters into its own frame; a
// reference to a temporary string would dangle once the routine has suspended.
Routine waitsThenTraces(double seconds, std::string tag) {
    co_await waitSeconds(seconds);
    trace(tag);
}

Routine endOfFrameTrace() {
    trace("before-eof");
    co_await endOfFrame();
    trace("eof");
    co_await nextFrame();
    trace("next");
}

}  // namespace

TEST_F(EngineTest, FramePhasesRunInTheirFixedOrder) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    auto* r = o->addComponent<Recorder>();
    r->onTick = [&] {
        // Only the first tick starts the tween and the routines. Without this the second step
        // would start them again and add a second "before-eof".
        if (game.frame() != 1) return;
        // The setter moves nothing and only traces, so each update of the tween leaves one
        // "tween". It lasts a second, so it is still running in the second step.
        s.tweens().floatTo(o, [] { return 0.0f; }, [](float) { trace("tween"); }, 1, 1.0f);
        // Even a wait of zero seconds isn't resumed in the frame that started it: "wait0" is
        // expected in the second frame. It is started before the other routine and so comes ahead
        // of "next".
        s.startRoutine(waitsThenTraces(0, "wait0"));
        s.startRoutine(endOfFrameTrace());
    };
    game.onDraw = [](Scene&) { trace("draw"); };
    game.step();
    game.step();
    // "before-eof" stands before "tween" because a routine runs up to its first wait as soon as it
    // is started, here inside the tick. "eof" comes after the draw of the same frame.
    std::vector<std::string> expected = {"start", "tick", "before-eof", "tween", "draw", "eof",
                                         // next frame: tick, tween, the zero wait and the next-frame wait, draw
                                         "tick", "tween", "wait0", "next", "draw"};
    EXPECT_EQ(log, expected);
}

// A component that ticks nothing is passed over from its first tick on; the
// others start and tick as ever: in the order they were added, from the frame
// after they came, once enabled and shown, never once destroyed.
TEST_F(EngineTest, ComponentsThatTickNothingLeaveTheOthersOrderAsItWas) {
    struct Named : Component {
        std::string name;
        void start() override { trace(name + " start"); }
        void update() override { trace(name); }
    };
    struct Still : Component {  // starts, never ticks
        std::string name;
        void start() override { trace(name + " start"); }
    };
    Scene& s = load();
    // The name is set only after addComponent has returned. The traces can still carry it because
    // start() runs in a later step, not while the component is being added.
    auto add = [](auto* c, const std::string& name) {
        c->name = name;
        return c;
    };
    GameObject* a = s.createObject("a");
    GameObject* hidden = s.createObject("hidden");
    hidden->setActive(false);
    add(a->addComponent<Still>(), "still1");
    add(a->addComponent<Named>(), "first");
    add(hidden->addComponent<Named>(), "late");
    add(a->addComponent<Still>(), "still2");
    Named* off = add(a->addComponent<Named>(), "off");
    // Switched off before the first step, so its start is held back too, not just its ticks.
    off->enabled = false;
    GameObject* b = s.createObject("b");
    add(b->addComponent<Named>(), "last");
    // Clears the log first and returns a copy, so each expectation below sees the lines of exactly
    // one frame.
    auto frame = [&] {
        log.clear();
        game.step();
        return log;
    };
    using V = std::vector<std::string>;
    // The starts of the whole frame come before its first tick. "late" and "off" are missing from
    // both halves, and the Still components appear only among the starts.
    EXPECT_EQ(frame(), (V{"still1 start", "first start", "still2 start", "last start", "first", "last"}));
    EXPECT_EQ(frame(), (V{"first", "last"}));
    // Shown and enabled later, they start and tick in their places.
    hidden->setActive(true);
    // Enabling it brings the start that was held back. The order of adding was first, late, off,
    // last, and both newcomers take those places rather than going to the end.
    off->enabled = true;
    EXPECT_EQ(frame(), (V{"late start", "off start", "first", "late", "off", "last"}));
    // One added now ticks from the next frame, after all the others.
    add(a->addComponent<Named>(), "new");
    // "new" sits on object a, yet ticks after "last" on object b: the order goes by when a
    // component was added, not by its object.
    EXPECT_EQ(frame(), (V{"new start", "first", "late", "off", "last", "new"}));
    // Destroying the object silences its component "last", while "off" is merely disabled and
    // stays on a live object. Both drop out of the very next frame.
    b->destroy();
    off->enabled = false;
    EXPECT_EQ(frame(), (V{"first", "late", "new"}));
}

TEST_F(EngineTest, TimedWaitsResumeOnTheFrameTheirTimeIsReached) {
    Scene& s = load();
    s.startRoutine(waitsThenTraces(0.2, "done"));
    int frames = 0;
    // The limit of 100 frames makes a wait that isn't resumed fail the count below instead of
    // looping for ever.
    while (log.empty() && frames < 100) {
        game.step();
        ++frames;
    }
    EXPECT_EQ(frames, 12);  // 0.2 s at 60 frames a second
}

TEST_F(EngineTest, KillingATweenNeverCompletesIt) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    bool completed = false;
    // Linear easing makes the halfway point easy to foretell: 0.5 s of a 1 s move to x = 10 is x =
    // 5. One frame moves it by 10/60, about 0.17, so the tolerance of 0.2 allows for one frame.
    s.tweens().moveTo(o, {10, 0, 0}, 1.0f).setEase(Ease::Linear).onComplete([&] { completed = true; });
    game.advance(0.5);
    EXPECT_EQ(s.tweens().killTarget(o), 1);
    float stoppedAt = o->position().x;
    // Runs well past the tween's planned end, so a tween that had survived the kill would move the
    // object or call onComplete.
    game.advance(1.0);
    EXPECT_FALSE(completed);
    EXPECT_NEAR(stoppedAt, 5.0f, 0.2f);
    EXPECT_FLOAT_EQ(o->position().x, stoppedAt);
}

TEST_F(EngineTest, DurationsCountFromTheFrameTheTweenWasMade) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    // Stays -1 if the tween doesn't complete, which can't give the expected difference of 9.
    int doneFrame = -1;
    s.tweens().moveTo(o, {1, 0, 0}, 0.15f).onComplete([&] { doneFrame = static_cast<int>(game.frame()); });
    // No step lies between making the tween and this line, so this is the frame it was made in.
    // 0.15 s at 60 frames a second is 9 frames.
    uint64_t made = game.frame();
    game.advance(1.0);
    EXPECT_EQ(doneFrame - static_cast<int>(made), 9);
}

TEST_F(EngineTest, YoyoLoopsRunOneWayEachAndCount) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    int updates = 0;
    bool completed = false;
    // The 0.5 s is the time of one way, not of the whole: the scale goes 1 to 2, back to 1, then
    // to 2 again. That is 1.5 s or about 90 frames, hence more than 80 updates at the end.
    s.tweens().scaleTo(o, {2, 2, 2}, 0.5f).setEase(Ease::Linear).setLoops(3, LoopType::Yoyo)
        .onUpdate([&] { ++updates; }).onComplete([&] { completed = true; });
    game.advance(0.5);
    EXPECT_NEAR(o->localScale().x, 2.0f, 1e-4);
    game.advance(0.5);
    EXPECT_NEAR(o->localScale().x, 1.0f, 1e-4);
    EXPECT_FALSE(completed);
    game.advance(0.5);
    EXPECT_TRUE(completed);
    EXPECT_NEAR(o->localScale().x, 2.0f, 1e-4);
    EXPECT_GT(updates, 80);
}

TEST_F(EngineTest, RotationTurnsTheShorterWay) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    o->setLocalEuler({0, 10, 0});
    // From 10 to -110 is a turn of -120 degrees one way or +240 the other. Halfway through the
    // shorter one is 10 - 60 = -50. A frame turns it by 4 degrees, so a tolerance of 1 notices a
    // single frame too many or too few.
    s.tweens().rotateTo(o, {0, -110, 0}, 0.5f).setEase(Ease::Linear);
    game.advance(0.25);
    EXPECT_NEAR(o->localEuler().y, -50.0f, 1.0f);  // through -50, not through 190
    game.advance(0.5);
    // localEulerAngles() gives the angle within one full turn, so -110 reads as 250, whereas
    // localEuler() above gave a negative angle.
    EXPECT_NEAR(o->localEulerAngles().y, 250.0f, 1e-3);
}

TEST_F(EngineTest, PathReportsStartWaypointsInOrderThenCompletion) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    std::vector<std::string> events;
    s.tweens().path(o, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, 0.45f)
        .onStart([&] { events.push_back("start"); })
        .onWaypointChange([&](int n) { events.push_back("wp" + std::to_string(n)); })
        .onUpdate([&] {
            // Runs of updates are folded into one entry, since their number depends on the frame
            // rate. What is left can be checked by position from either end.
            if (events.empty() || events.back() != "update") events.push_back("update");
        })
        .onComplete([&] { events.push_back("complete"); });
    game.advance(1.0);
    // The shortest valid list has 8 entries: start, wp0, update, wp1, wp2, wp3, update, complete.
    // The check also guards the indexing below.
    ASSERT_GE(events.size(), 8u);
    EXPECT_EQ(events[0], "start");
    EXPECT_EQ(events[1], "wp0");
    EXPECT_EQ(events[2], "update");
    std::vector<std::string> wps;
    for (auto& e : events)
        if (e.rfind("wp", 0) == 0) wps.push_back(e);
    // Three points give four waypoints, because the place the object starts from counts as wp0.
    EXPECT_EQ(wps, (std::vector<std::string>{"wp0", "wp1", "wp2", "wp3"}));
    EXPECT_EQ(events.back(), "complete");
    EXPECT_EQ(events[events.size() - 2], "update");
    EXPECT_EQ(events[events.size() - 3], "wp3");
    EXPECT_NEAR(o->position().x, 2.0f, 1e-5);
    EXPECT_NEAR(o->position().y, 1.0f, 1e-5);
}

TEST_F(EngineTest, ShakeReturnsToRestAndUsesNoSharedDraws) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    game.random().seed(7);
    s.tweens().shakeScale(o, 1.0f, {0.1f, 0, 0.1f}, 10, 10, true);
    game.advance(0.3);
    EXPECT_NE(o->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(o->localScale().y, 1.0f);
    game.advance(1.0);
    // Compared without a tolerance: after the shake the scale has to be exactly at rest, or small
    // errors would add up over many shakes.
    EXPECT_EQ(o->localScale(), (Vec3{1, 1, 1}));
    // The shake takes its randomness from somewhere other than game.random(), so showing an effect
    // doesn't shift the numbers the game draws from its seed.
    EXPECT_EQ(game.random().draws(), 0u);
}

TEST_F(EngineTest, ScreenLoadWaitsForTheEndOfTheFrameAndCompletesNothing) {
    Scene& s = load();
    GameObject* o = s.createObject("o");
    bool completed = false, resumed = false;
    s.tweens().moveTo(o, {1, 0, 0}, 0.1f).onComplete([&] { completed = true; });
    // The captures of a coroutine lambda live in the closure, not in the coroutine's frame. The
    // closure therefore stays a named local; called as a temporary, it would leave the routine
    // with dangling captures.
    auto routine = [&]() -> Routine {
        co_await waitSeconds(0.05);
        resumed = true;
    };
    s.startRoutine(routine());
    auto* r = o->addComponent<Recorder>();
    r->onTick = [&] { game.loadScreen("b"); };
    game.step();
    EXPECT_EQ(game.scene()->name(), "b");
    // A second is far longer than the 0.1 s tween and the 0.05 s wait, so either would show here
    // if it had outlived its screen.
    game.advance(1.0);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(resumed);
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPlacement) {
    Scene& s = load();
    GameObject* box = s.createObject("box");
    box->setLocalPosition({5, 2, 0});
    box->setLocalScale({2, 2, 2});
    GameObject* o = s.createObject("o");
    o->setLocalPosition({1, 1, 1});
    o->setParent(box);
    EXPECT_NEAR(o->position().x, 1, 1e-5);
    EXPECT_NEAR(o->position().y, 1, 1e-5);
    // The local place is worked out from the world one: (1 - 5) / 2 = -2. The box doubles
    // everything in it, so a world scale of 1 means the local scale was halved.
    EXPECT_NEAR(o->localPosition().x, -2, 1e-5);
    EXPECT_NEAR(o->lossyScale().x, 1, 1e-5);
    EXPECT_EQ(box->child(0), o);
}

TEST_F(EngineTest, InactiveParentHidesChildrenAndDestroyDetaches) {
    Scene& s = load();
    GameObject* p = s.createObject("p");
    GameObject* c = s.createObject("c", p);
    p->setActive(false);
    // activeSelf() is the object's own switch and isn't touched by the parent; activeInHierarchy()
    // takes the parent into account.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    p->setActive(true);
    c->destroy();
    EXPECT_TRUE(c->destroyed());
    EXPECT_EQ(p->childCount(), 0);
    EXPECT_EQ(s.find("c"), nullptr);
}

TEST_F(EngineTest, RaycastTakesTheNearestThenTheEarliestMade) {
    Scene& s = load();
    GameObject* camObj = s.createObject("cam");
    camObj->setLocalPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    game.setScreenSize(1000, 1600);
    cam->designSize = {10, 16};
    auto cell = [&](const char* n, Vec3 p, int layer) {
        GameObject* o = s.createObject(n);
        o->setLocalPosition(p);
        o->layer = layer;
        o->collider = Collider{};
        return o;
    };
    GameObject* far = cell("far", {0, 0, 1}, 6);
    GameObject* first = cell("first", {0, 0, 0}, 6);
    cell("twin", {0, 0, 0}, 6);
    // Nearer to the camera than all the others, but on layer 3. The mask 1u << 6 has to leave it
    // out, or it would be the hit.
    cell("other_layer", {0, 0, -1}, 3);
    Vec3 sp = cam->worldToScreen({0, 0, 0});
    auto hit = raycast(s, cam->screenPointToRay({sp.x, sp.y}), 1u << 6);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, first);
    first->setActive(false);
    s.find("twin")->setActive(false);
    hit = raycast(s, cam->screenPointToRay({sp.x, sp.y}), 1u << 6);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, far);
    // The screen shows 10 by 16 units, so its corner lies 5 units sideways and 8 units up or down
    // from the centre, away from the cells.
    EXPECT_FALSE(raycast(s, cam->screenPointToRay({0, 0}), 1u << 6));
}

TEST_F(EngineTest, CameraRoundTripsAndFitsTheDesignArea) {
    Scene& s = load();
    GameObject* camObj = s.createObject("cam");
    auto* cam = camObj->addComponent<Camera>();
    cam->designSize = {9, 16};
    game.setScreenSize(1600, 900);  // landscape: height decides
    EXPECT_NEAR(cam->halfHeight(), 8.0f, 1e-5);
    game.setScreenSize(500, 2000);  // very tall: width decides
    EXPECT_NEAR(cam->halfWidth(), 4.5f, 1e-5);
    // Checked on the tall screen set just above, where the width decides the scale, so the round
    // trip also covers a view larger than the design area.
    Vec3 w = cam->screenToWorld({125, 300, 5});
    Vec3 back = cam->worldToScreen(w);
    EXPECT_NEAR(back.x, 125, 1e-3);
    EXPECT_NEAR(back.y, 300, 1e-3);
}

TEST(RandomTest, RangesHonourTheirBounds) {
    Random random;
    random.seed(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound of whole numbers is left out, so 34 is the highest value. With 32 values
        // and 2000 draws both ends turn up, and the fixed seed makes the run repeatable.
        int v = random.range(3, 35);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 35);
        sawLow |= v == 3;
        sawHigh |= v == 34;
        float f = random.range(0.6f, 1.0f);
        ASSERT_GE(f, 0.6f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    random.seed(42);
    int a = random.range(0, 1000);
    random.seed(42);
    EXPECT_EQ(random.range(0, 1000), a);
}

// A game that runs for days holds only its latest lines; a listener (the log
// file) still hears every one.
TEST(LogTest, HoldsTheLatestLinesAndListenersHearThemAll) {
    eng::Log log;
    std::size_t heard = 0;
    log.addListener([&](const std::string&) { ++heard; });
    // Three times the limit makes the log drop lines over and over, and the odd 17 keeps the end
    // from falling on a multiple of the limit.
    const std::size_t n = 3 * eng::Log::kKeptLines + 17;
    for (std::size_t k = 0; k < n; ++k) log.write("line " + std::to_string(k));
    EXPECT_EQ(heard, n);
    EXPECT_EQ(log.written(), n);
    ASSERT_EQ(log.lines().size(), eng::Log::kKeptLines);
    EXPECT_EQ(log.lines().back(), "line " + std::to_string(n - 1));
    EXPECT_EQ(log.lines().front(), "line " + std::to_string(n - eng::Log::kKeptLines));
    EXPECT_FALSE(log.contains("line 0"));
    EXPECT_TRUE(log.contains("line " + std::to_string(n - 1)));
}
