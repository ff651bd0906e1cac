// Level authoring: a random deal onto authored plates, the printed level code,
// and screenshots through the capture interface.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "cake/Cake.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "host/SimDriver.h"
#include "level/LevelControl.h"
#include "level/LevelCode.h"
#include "level/LevelTable.h"
#include "orders/OrderList.h"
#include "overlays/hint.h"
#include "progress/saveData.h"
#include "scenes/App.h"
#include "scenes/LevelScreen.h"

using namespace dulcora;

namespace {

// The level screen with `plates` empty cakes placed by hand, as an author would.
struct Authoring {
    Session session;
    eng::Game game{session};
    LevelControl* gm = nullptr;
    Authoring(std::vector<std::pair<int, int>> plates, std::vector<int> types, int deals, uint64_t seed = 3) {
        session.progress.useMemoryOnly();
        session.random.seed(seed);
        registerScreens(game, session);
        game.loadScreenNow("game");
        gm = game.scene()->findComponent<LevelControl>();
        gm->availableCakes4Editor = std::move(types);
        gm->totalCake4Editor = deals;
        for (auto [x, y] : plates) {
            eng::GameObject* c = makeCake(*game.scene());
            c->setPosition(layout::cellCentre(x, y, 4) + eng::Vec3{0.3f, -0.2f, -0.21f});  // roughly on the cell
            c->setParent(gm->cakeContainer);
        }
        game.step();
    }
    std::array<float, 6> totals() const {
        std::array<float, 6> t{};
        for (Cake* c : gm->cakes())
            for (size_t k = 0; k < 6; ++k) t[k] += c->pieList[k]->pieTotalDegree;
        return t;
    }
};

struct RecordingClipboard : eng::Clipboard {
    std::string text;
    void setText(const std::string& t) override { text = t; }
};

// A folder of captures: a name taken stays taken.
struct RecordingCapture : eng::ScreenCapture {
    std::vector<std::string> files;
    std::set<std::string> held;
    bool capture(const std::string& name) override {
        files.push_back(name);
        return held.insert(name).second;
    }
    bool taken(const std::string& name) const override { return held.count(name) > 0; }
};

}  // namespace

TEST(Authoring, TheHintSaysAnAuthoringBoardHasNothingToWin) {
    Authoring a({{0, 0}, {1, 0}, {2, 3}, {3, 5}}, {2}, 1);
    ASSERT_TRUE(a.gm->orders().list().empty());
    const HintAnswer h = findHint(*a.gm);
    EXPECT_EQ(h.line, "hint: this board has no orders, so there is nothing to win");
    EXPECT_FALSE(h.move.has_value());
}

TEST(Authoring, ARandomDealSpreadsWholeCakesOverTheAuthoredPlates) {
    Authoring a({{0, 0}, {1, 0}, {2, 3}, {3, 5}}, {2}, 1);
    EXPECT_EQ(a.totals(), (std::array<float, 6>{0, 0, 360, 0, 0, 0}));
    std::set<float> rotations;
    for (Cake* c : a.gm->cakes()) {
        EXPECT_EQ(static_cast<int>(c->pieList[2]->pieTotalDegree) % 60, 0);
        EXPECT_LE(c->pieList[2]->pieTotalDegree, 360);
        EXPECT_EQ(static_cast<int>(c->shiftDegree) % 60, 0);
        EXPECT_GE(c->shiftDegree, 0);
        EXPECT_LE(c->shiftDegree, 300);
    }
    // Each plate went to the cell it stands on, and no order was added.
    EXPECT_EQ(a.gm->cakeAt(2, 3), a.gm->cakes()[2]);
    EXPECT_TRUE(a.gm->orders().list().empty());
    // Printed, the board reads back with 360 degrees per deal.
    a.gm->printLevelCode();
    LevelCodeReadResult read = readLevelCode(a.gm->levelString, 4, 6);
    ASSERT_TRUE(read.ok()) << read.error;
    float type2 = 0;
    for (const CakeEntry& e : read.cakes) type2 += e.degrees[2];
    EXPECT_EQ(type2, 360);
}

TEST(Authoring, ADealThatCannotBePlacedStopsInsteadOfSpinning) {
    // Two plates hold at most 720 of one type; a third deal of it has nowhere to go.
    Authoring a({{0, 0}, {3, 5}}, {1}, 3);
    EXPECT_EQ(a.totals()[1], 720);
    EXPECT_TRUE(a.session.log.contains("random fill: every cake already holds 360 degrees of pie type 1; dealing stopped"));
}

TEST(Authoring, ThePrintedCodeFollowsTheBoard) {
    RecordingClipboard clip;
    {
        // Built as given: the same text back, "-60" kept as it is.
        const std::string code = "0,0_-60_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0,0_0_3_5_0_0_0_0_0_0";
        SimOptions o;
        o.level = code;
        o.platform.clipboard = &clip;
        SimDriver sim(o);
        sim.manager()->printLevelCode();
        EXPECT_EQ(clip.text, code);
        EXPECT_EQ(sim.manager()->levelString, code);
        // After a move the cake keeps its place in the list with its new cell; the
        // emptied giver stays with zeros, the delivered cake is left out.
        sim.tap(1, 1);
        sim.tap(1, 3);
        sim.wait(2.8);  // merged, full, flown to the counter
        EXPECT_EQ(sim.code(), "0,0_-60_1_4_0_0_0_0_0_0,0_0_3_5_0_0_0_0_0_0");
    }
}

TEST(Authoring, KeySTakesAScreenshotWithANumberedName) {
    RecordingCapture cap;
    {
        SimOptions o;
        o.level = builtInLevelCodes()[0];
        o.platform.capture = &cap;
        SimDriver sim(o);
        sim.key("S");
        sim.key("S");
    }
    ASSERT_EQ(cap.files.size(), 2u);
    for (const std::string& f : cap.files) {
        ASSERT_EQ(f.rfind("ss_", 0), 0u);
        ASSERT_EQ(f.substr(f.size() - 4), ".jpg");
        int n = std::stoi(f.substr(3, f.size() - 7));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 1000);
    }
}

// However many shots are taken, each gets a file of its own: a number drawn
// again goes to the next free one, and past a thousand a suffix is added.
TEST(Authoring, AScreenshotNeverReplacesAnEarlierOne) {
    RecordingCapture cap;
    {
        SimOptions o;
        o.level = builtInLevelCodes()[0];
        o.platform.capture = &cap;
        SimDriver sim(o);
        for (int k = 0; k < 1060; ++k) sim.key("S");
        EXPECT_FALSE(sim.session().log.contains("screenshot: could not write"));
    }
    EXPECT_EQ(cap.files.size(), 1060u);
    EXPECT_EQ(cap.held.size(), 1060u) << "a later shot took an earlier one's name";
    for (int n = 0; n < 1000; ++n) EXPECT_EQ(cap.held.count("ss_" + std::to_string(n) + ".jpg"), 1u) << n;
}
