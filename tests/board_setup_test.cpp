// The level set-up: which level is built, and what progress switches on.
#include <gtest/gtest.h>

#include "cake/Cake.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "level/LevelControl.h"
#include "level/LevelTable.h"
#include "overlays/tutorial.h"
#include "progress/saveData.h"
#include "scenes/App.h"
#include "session/Session.h"
#include "scenes/LevelScreen.h"

using namespace dulcora;

namespace {

// A level screen built from chosen progress, kept in memory. The session is declared before the
// game because the game is constructed from it.
struct Screen {
    Session session;
    eng::Game game{session};
    LevelControl* gm = nullptr;
    Screen(int targetLevel, int winNum, int realScore, const std::string& levelString = "") {
        session.progress.useMemoryOnly();
        session.progress.resetToDefaults();
        // The arguments are assigned after the reset and Init, which could otherwise overwrite
        // them.
        session.progress.Init();
        session.progress.targetLevel = targetLevel;
        session.progress.winNum = winNum;
        session.progress.realScore = realScore;
        session.levelSettings.levelString = levelString;
        registerScreens(game, session);
        game.loadScreenNow("game");
        // The step runs the level's set-up, so progress and levelString have to be filled in by
        // now.
        game.step();
        gm = game.scene()->findComponent<LevelControl>();
    }
    // A null object counts as off, so an expectation of false also passes when the object does not
    // exist.
    bool on(eng::GameObject* o) const { return o && o->activeSelf(); }
};

}  // namespace

TEST(BoardSetUp, ProgressSwitchesHintsAndDecorations) {
    // The third and fourth rows are neighbours: going from 25 to 26 in both counts turns on the
    // carpet and nothing else. The parquet is off at 30 and on in the row with winNum 40 and
    // realScore 35.
    struct Case { int target, win, real; const char* levelString; bool tut, tut2, carpet, parquet; };
    const Case cases[] = {
        {0, 0, 0, "", true, false, false, false},
        {30, 30, 30, "", false, true, true, false},
        {5, 25, 25, "", false, false, false, false},
        {5, 26, 26, "", false, false, true, false},
        {5, 40, 35, "", false, false, true, true},
        // A level string switches nothing on, even with a built-in level chosen.
        {0, 0, 35, "0,0_0_0_0_60_0_0_0_0_0", false, false, false, false},
    };
    for (const Case& c : cases) {
        Screen s(c.target, c.win, c.real, c.levelString);
        SCOPED_TRACE(testing::Message() << "target " << c.target << " winNum " << c.win << " realScore " << c.real);
        EXPECT_EQ(s.on(s.gm->tut->gameObject()), c.tut);
        EXPECT_EQ(s.on(s.gm->tut2->gameObject()), c.tut2);
        EXPECT_EQ(s.on(s.gm->redCarpet), c.carpet);
        EXPECT_EQ(s.on(s.gm->parquet), c.parquet);
        // The label shows the day being played, one past the wins: 25 wins read as day 26.
        EXPECT_EQ(s.gm->txt->visual().text, "天 " + std::to_string(c.win + 1));
        EXPECT_FALSE(s.on(s.gm->refreshButton->gameObject()));
    }
}

TEST(BoardSetUp, ABuiltInLevelWinsOverTheLevelString) {
    // Both sources are given here: table position 3 and a readable level string.
    Screen s(3, 3, 3, "0,0_0_0_0_60_0_0_0_0_0");
    EXPECT_EQ(s.gm->levelCode(), builtInLevelCodes()[3]);
    // A cake on (2, 1) of a board 4 wide stands on child 6 of the cells.
    Screen t(-1, 0, 0, "0,0_0_2_1_60_0_0_0_0_0");
    // A target of -1 picks no built-in level, so the string is built. Its fields after the comma
    // are the cake's turn, its x and y, then degrees for six pie types.
    Cake* c = t.gm->cakeAt(2, 1);
    ASSERT_NE(c, nullptr);
    // Cells are numbered row by row: 1 * 4 + 2 = 6.
    EXPECT_EQ(t.gm->grids->child(6)->name, "2_1");
    EXPECT_NEAR(c->gameObject()->position().x, t.gm->grids->child(6)->position().x, 1e-5);
    EXPECT_NEAR(c->gameObject()->position().z, t.gm->grids->child(6)->position().z - 0.21f, 1e-5);
    EXPECT_EQ(c->gameObject()->localEuler(), (eng::Vec3{-90, 0, 0}));
    // The line's thickness follows the screen: 20 thousandths of its width.
    EXPECT_NEAR(c->line->visual().thickness, t.game.screenWidth() * 20.0f / 1000.0f, 1e-4);
}

TEST(BoardSetUp, ACodeThatCannotBeReadBuildsNothing) {
    // Cell (9, 9) lies outside the board, so the whole code is refused.
    Screen s(-1, 0, 0, "0,0_0_9_9_60_0_0_0_0_0");
    EXPECT_TRUE(s.gm->cakes().empty());
    EXPECT_FALSE(s.gm->setupError.empty());
    bool logged = false;
    // rfind from position 0 matches only at the line's start, so the reason that follows the
    // prefix is left open.
    for (const std::string& l : s.session.log.lines()) logged |= l.rfind("level code refused: ", 0) == 0;
    EXPECT_TRUE(logged);
}
