// The menu screen driven through the real runtime: the first start that opens
// the first level unseen, the progress bar after a win, the next button and the
// random levels after the campaign.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/Buttons.h"
#include "engine/Components.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "level/LevelControl.h"
#include "level/LevelTable.h"
#include "orders/OrderList.h"
#include "progress/menuManager.h"
#include "progress/saveData.h"
#include "render/Art.h"
#include "scenes/App.h"
#include "scenes/LevelScreen.h"
#include "services/Services.h"
#include "session/Session.h"

namespace dulcora {
namespace {

// The campaign's length: the tests follow the table, however many levels it holds.
int tableSize() { return static_cast<int>(builtInLevelCodes().size()); }

// One progression event as it was received, kept so that a test can compare its parts afterwards.
struct ProgressionCall {
    ProgressionStatus status;
    std::string environment, stage;
};

// Stands in for the analytics client and stores each call in order instead of sending it, so tests
// can check both the content and the number of calls.
struct RecordingAnalytics : GameAnalyticsClient {
    void initialise(const std::string& path) override { initialisedWith.push_back(path); }
    void addProgressionEvent(ProgressionStatus status, const std::string& environment,
                             const std::string& stage) override {
        events.push_back({status, environment, stage});
    }
    std::vector<std::string> initialisedWith;
    std::vector<ProgressionCall> events;
};

struct LevelStartCall {
    int level, attempt;
    // True when every optional argument of the call was left unset.
    bool allAbsent;
};

// Records game starts and level starts. The other calls have empty bodies because the interface
// needs them and no test here looks at them.
struct RecordingKit : AnalyticsKit {
    void gameStarted() override { ++gameStarts; }
    void hideDebugOverlay() override {}
    void levelStart(int level, int attempt, OptionalNumber score, const OptionalTexts& collections,
                    const OptionalText& missionType, const OptionalText& missionName,
                    const OptionalRecord& data, OptionalFlag tutorial) override {
        // The six optional arguments are folded into one flag, so a test can tell that nothing
        // extra was passed without storing each of them.
        starts.push_back({level, attempt,
                          !score && !collections && !missionType && !missionName && !data && !tutorial});
    }
    void levelRestart(int, int, OptionalNumber, const OptionalTexts&, const OptionalText&, const OptionalText&,
                      const OptionalRecord&) override {}
    void levelComplete(int, int, OptionalNumber, OptionalNumber, const OptionalTexts&, const OptionalText&,
                       const OptionalText&, const OptionalRecord&, OptionalFlag) override {}
    int gameStarts = 0;
    std::vector<LevelStartCall> starts;
};

// Runs the real menu and level screens on a hand-stepped clock, with recorders in place of the
// analytics services. Each test gets its own session and game, and sets the progress before it
// loads the menu.
class MenuScreen : public ::testing::Test {
protected:
    void SetUp() override {
        session.progress.useMemoryOnly();
        session.progress.resetToDefaults();
        session.log.clear();
        // A fixed seed makes the random levels the same on every run, so tests that depend on
        // draws give a repeatable result.
        session.random.seed(7);
        session.levelSettings = LevelScreenSettings{};
        session.services.reset();
        session.services.installGameAnalytics(analytics);
        session.services.installAnalyticsKit(kit);
        // Takes the place of the app's own service start. It notes what had already happened at
        // that moment, then runs the normal start-up with the recorders installed above.
        session.startServices = [this] {
            ++serviceStarts;
            // What the app must already have done when the services start.
            tableFilledAtServiceStart = session.progress.totalLevelNum == tableSize();
            // The log was cleared in SetUp, so finding this line here would mean that the reset
            // came before the services.
            resetBeforeServiceStart = session.log.contains("-------------------------------reset");
            ServiceSettings settings;
            settings.analyticsSettingsPath = "analytics.cfg";
            session.services.startUp(settings, "device", {});
        };
        // Sixty frames a second: the 0.1 second delay before a level opens is 6 frames, and the
        // timing tests below count on that.
        game.setFrameTime(1.0 / 60.0);
        registerScreens(game, session);
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it is dropped before the fixture goes
        // away.
        session.startServices = nullptr;
        session.services.reset();
        session.progress.resetToDefaults();
    }

    // Loads the menu without running a frame, so a test can change its authored lists.
    menuManager& loadMenu() {
        game.loadScreenNow("_menu");
        menuManager* m = game.scene()->findComponent<menuManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // The menu as a won level returns to it: the table is filled and a level was opened before.
    menuManager& returnAfterWin(int realScore, std::vector<int> segments = {3, 5, 7}) {
        session.progress.Init();
        session.progress.realScore = realScore;
        session.progress.winNum = realScore;
        // The position of the level just won, one below the score: a score of 4 gives 3. The
        // clamps keep it inside the table for a score of 0 or one past the end. It must not be
        // negative, since -1 is the value seen before any level was opened.
        session.progress.targetLevel = std::max(0, std::min(realScore, tableSize()) - 1);
        menuManager& m = loadMenu();
        // Set before the first frame, in which the menu starts and picks its segment.
        m.boundryList = std::move(segments);
        return m;
    }
    eng::GameObject* object(const std::string& name) { return game.scene()->find(name); }
    // Looks at the whole chain of parents, so an object that is switched on under a hidden parent
    // counts as not shown.
    bool shown(const std::string& name) { return object(name)->activeInHierarchy(); }
    std::string screen() { return game.scene()->name(); }
    bool loggedSince(size_t from, const std::string& line) {
        const auto& l = session.log.lines();
        // The start is limited to the log's length, so a position taken before the log was cleared
        // cannot point past the end.
        return std::find(l.begin() + static_cast<long>(std::min(from, l.size())), l.end(), line) != l.end();
    }

    // Declared before the game, which is built from it and, as members are destroyed in reverse
    // order, is gone before it.
    Session session;
    eng::Game game{session};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingKit> kit = std::make_shared<RecordingKit>();
    int serviceStarts = 0;
    // This flag and the next start at the opposite of what the test expects, so a service start
    // that never ran cannot pass for a correct one.
    bool tableFilledAtServiceStart = false;
    bool resetBeforeServiceStart = true;
};

// A level added to the table needs room on the bar: the segments cover every
// built-in level, each with a picture the game paints.
TEST_F(MenuScreen, TheBarsSegmentsHoldTheWholeCampaignEachWithItsPicture) {
    const menuManager& m = loadMenu();
    long long wins = 0;
    for (int size : m.boundryList) {
        EXPECT_GT(size, 0);
        wins += size;
    }
    // At least, not exactly: spare room on the bar is allowed, but a campaign longer than the bar
    // is not.
    EXPECT_GE(wins, tableSize());
    // Segment i uses picture i, so there may be more pictures than segments but not fewer.
    ASSERT_GE(m.imgList.size(), m.boundryList.size());
    for (const std::string& picture : m.imgList) EXPECT_NE(render::art::pictureInfo(picture), nullptr) << picture;
}

TEST_F(MenuScreen, FirstStartOpensTheFirstLevelATenthOfASecondLaterShowingNothing) {
    loadMenu();
    game.step();  // the screen starts in its first frame
    // The delay counts from the end of this first frame, not from the loading of the screen.
    const double started = game.time();
    EXPECT_EQ(serviceStarts, 1);
    EXPECT_TRUE(tableFilledAtServiceStart);
    EXPECT_FALSE(resetBeforeServiceStart);
    EXPECT_TRUE(session.log.contains("-------------------------------reset"));
    EXPECT_EQ(session.progress.totalLevelNum, tableSize());
    EXPECT_EQ(kit->gameStarts, 1);
    EXPECT_EQ(analytics->initialisedWith, std::vector<std::string>{"analytics.cfg"});

    // Nothing of the progress display shows while the level is on its way.
    while (game.time() + game.frameTime() < started + 0.1 - 1e-9) {
        // Runs 5 of the 6 frames in the delay and stops one short. The 1e-9 in the condition keeps
        // rounding in the summed frame times from letting a sixth one in.
        game.step();
        ASSERT_EQ(screen(), "_menu");
        EXPECT_FALSE(shown("canvas"));
        EXPECT_FALSE(shown("fillImage"));
        EXPECT_FALSE(session.log.contains("order...0"));
        // Still unset: the level is chosen when the delay ends, not when it begins.
        EXPECT_EQ(session.progress.targetLevel, -1);
    }
    EXPECT_TRUE(analytics->events.empty());

    // The sixth frame, in which the level has to open: neither earlier nor later.
    game.step();
    EXPECT_NEAR(game.time() - started, 0.1, 1e-9);
    EXPECT_EQ(screen(), "game");
    EXPECT_TRUE(session.log.contains("order...0"));
    EXPECT_FALSE(session.log.contains("random"));
    EXPECT_EQ(session.progress.targetLevel, 0);
    EXPECT_FALSE(session.progress.random);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].status, ProgressionStatus::Started);
    EXPECT_EQ(analytics->events[0].environment, "Level_Start");
    // Reports count levels from 1, while the log line and targetLevel count positions from 0, so
    // "order...0" and "level1" are the same level.
    EXPECT_EQ(analytics->events[0].stage, "level1");
    ASSERT_EQ(kit->starts.size(), 1u);
    EXPECT_EQ(kit->starts[0].level, 1);
    EXPECT_EQ(kit->starts[0].attempt, 0);
    EXPECT_TRUE(kit->starts[0].allAbsent);

    // The level screen builds position 0: two cakes of type 0.
    game.step();
    LevelControl* gm = game.scene()->findComponent<LevelControl>();
    ASSERT_NE(gm, nullptr);
    // 240 + 120 degrees of type 0 make one whole cake, hence a single order of that type.
    EXPECT_EQ(gm->orders().list(), std::vector<int>{0});
}

TEST_F(MenuScreen, NegativeScoreFromTheFileStartsTheCampaignAtTheFirstLevel) {
    session.progress.realScore = -3;  // as a hand-edited file could leave it
    loadMenu();
    // Long enough for the first frame and the 0.1 second delay after it.
    game.advance(0.2);
    EXPECT_EQ(screen(), "game");
    // A negative score is treated as 0 when the level is chosen, so it never becomes a negative
    // index into the table.
    EXPECT_EQ(session.progress.targetLevel, 0);
    EXPECT_TRUE(session.log.contains("order...0"));
    ASSERT_EQ(kit->starts.size(), 1u);
    EXPECT_EQ(kit->starts[0].level, 1);
    EXPECT_EQ(session.progress.realScore, -3);  // the stored record is the save file's business
}

TEST_F(MenuScreen, ASecondVisitStartsNoServiceAndReadsNothingAgain) {
    loadMenu();
    game.advance(0.2);
    ASSERT_EQ(screen(), "game");
    // Taken before the second visit, so codes added to the table a second time would show as a
    // larger count. The local name hides the function of the same name.
    const size_t tableSize = session.progress.levelCodes.size();
    // Counts a win, so the second visit shows the progress bar instead of opening a level by
    // itself.
    session.progress.updateScore(1);
    game.loadScreenNow("_menu");
    game.step();
    EXPECT_EQ(serviceStarts, 1);
    EXPECT_EQ(kit->gameStarts, 1);
    EXPECT_EQ(session.progress.levelCodes.size(), tableSize);
    EXPECT_TRUE(shown("canvas"));
    // The bar has only begun to fill in this frame, and the button waits for it to finish.
    EXPECT_FALSE(shown("nextButton"));
}

// One win and what the bar must show for it: the fill before and after as parts of a whole
// segment, the final label, and whether the win completes the segment and sets off the burst.
struct BarCase {
    int realScore;
    std::string picture;
    float from, to;
    std::string label;
    bool burst;
};

// GoogleTest finds this by the argument's type and uses it to describe a failing case, in place of
// a dump of the raw bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << "realScore " << c.realScore; }

// MenuScreen already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class MenuBar : public MenuScreen, public ::testing::WithParamInterface<BarCase> {};

TEST_P(MenuBar, FillsOneStepOfItsSegmentThenOffersTheNextLevel) {
    const BarCase& c = GetParam();
    returnAfterWin(c.realScore);
    game.step();
    EXPECT_EQ(screen(), "_menu");
    EXPECT_TRUE(shown("canvas"));
    EXPECT_FALSE(shown("nextButton"));
    EXPECT_TRUE(shown("bgImage"));
    eng::GameObject* fill = object("fillImage");
    EXPECT_EQ(fill->visual().picture, c.picture);
    EXPECT_EQ(object("bgImage")->visual().picture, c.picture);
    EXPECT_FLOAT_EQ(fill->visual().fillAmount, c.from);

    // Half of the one-second fill. The value is checked just to lie between the two ends, so the
    // test does not depend on the easing curve.
    game.advance(0.5);
    EXPECT_GT(fill->visual().fillAmount, c.from);
    EXPECT_LT(fill->visual().fillAmount, c.to);
    EXPECT_FALSE(shown("nextButton"));
    // The label follows the moving fill, not the final value, so it is worked out from the amount
    // shown in this frame.
    EXPECT_EQ(object("txt")->visual().text, std::to_string(menuManager::percentOf(fill->visual().fillAmount)) + "%");

    game.advance(0.5);
    EXPECT_FLOAT_EQ(fill->visual().fillAmount, c.to);
    EXPECT_EQ(object("txt")->visual().text, c.label);
    EXPECT_TRUE(shown("nextButton"));
    auto* burst = object("particleBurst")->getComponent<eng::ParticleEffect>();
    EXPECT_EQ(shown("particleBurst"), c.burst);
    EXPECT_EQ(burst->plays(), c.burst ? 1 : 0);
    // A completed segment hides the background picture when the burst begins; otherwise it stays.
    EXPECT_EQ(shown("bgImage"), !c.burst);

    // The celebration shakes the bar for 2 seconds, then the burst goes.
    bool wobbled = false;
    // 110 frames are about 1.83 seconds, still inside the 2 second shake. The 0.2 seconds after
    // the loop bring it to about 2.03, just past the end.
    for (int i = 0; i < 110; ++i) {
        game.step();
        // Collected over all frames, because a shaking scale may pass through exactly 1 in a
        // single one.
        wobbled = wobbled || fill->localScale().x != 1.0f;
    }
    EXPECT_EQ(wobbled, c.burst);
    EXPECT_EQ(shown("particleBurst"), c.burst);
    game.advance(0.2);
    EXPECT_FALSE(shown("particleBurst"));
    // Compared exactly: the shake must put the scale back and not leave it close to 1.
    EXPECT_EQ(fill->localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(screen(), "_menu");  // the menu waits for the player
    EXPECT_TRUE(kit->starts.empty());
}

// The scores fall in segments of 3, 5 and 7 wins. Score 4 is the first win of the second segment,
// from 0 to 1/5. Score 3 completes the first, from 2/3 to 1, and score 8 the second, from 4/5 to
// 1; these two set off the burst.
INSTANTIATE_TEST_SUITE_P(SegmentsThreeFiveSeven, MenuBar,
                         ::testing::Values(BarCase{4, "progress/1", 0.0f, 0.2f, "20%", false},
                                           BarCase{3, "progress/0", 2.0f / 3.0f, 1.0f, "100%", true},
                                           BarCase{8, "progress/1", 0.8f, 1.0f, "100%", true}),
                         [](const auto& info) { return "realScore" + std::to_string(info.param.realScore); });

TEST_F(MenuScreen, NextButtonOpensTheFollowingLevelOnceHoweverOftenItIsPressed) {
    returnAfterWin(4);
    // The bar fills in one second; the small extra makes sure that the button is there to be
    // pressed.
    game.advance(1.05);
    auto* next = object("nextButton")->getComponent<eng::Button>();
    ASSERT_TRUE(next->press());
    next->press();  // an eager second tap in the same moment
    game.step();
    // The button still accepts a press while the level is on its way, so the single opening
    // checked below cannot come from the button being switched off.
    EXPECT_TRUE(next->press());
    game.advance(0.05);
    // About 0.07 seconds after the first press, so the delay is still running and the later
    // presses have not cut it short.
    EXPECT_EQ(screen(), "_menu");
    game.advance(0.1);
    EXPECT_EQ(screen(), "game");
    EXPECT_EQ(session.progress.targetLevel, 4);
    // Three presses, one opening: a second one would log this line again and report another start.
    EXPECT_EQ(std::count(session.log.lines().begin(), session.log.lines().end(), "order...4"), 1);
    ASSERT_EQ(kit->starts.size(), 1u);
    EXPECT_EQ(kit->starts[0].level, 5);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].stage, "level5");
}

// A press leaves the menu 0.1 seconds after the frame that saw it, as the first
// start leaves it 0.1 seconds after the screen's first frame.
TEST_F(MenuScreen, APressOfTheNextButtonOpensTheLevelATenthOfASecondLater) {
    returnAfterWin(4);
    game.advance(1.05);
    // The tap goes through the input at the place where the button is drawn, so this also covers
    // finding the button under the finger, which press() skips.
    const std::optional<eng::ButtonArea> area = eng::buttonArea(*game.scene(), *object("nextButton"));
    ASSERT_TRUE(area.has_value());
    game.input().tap(area->centre);
    game.step();  // the frame that sees the press
    const double pressed = game.time();
    while (screen() == "_menu" && game.time() < pressed + 1) game.step();
    // The loop above gives up after a second, so a press that does nothing ends here with a
    // message instead of hanging the run.
    ASSERT_EQ(screen(), "game") << "the press did not open the level";
    EXPECT_NEAR(game.time() - pressed, 0.1, 1e-9);
    EXPECT_EQ(session.progress.targetLevel, 4);
}

TEST_F(MenuScreen, AfterTheLastBuiltInLevelLevelsAreDrawnAtRandomAndTheBarGoes) {
    const int last = tableSize();
    // The first four segments hold 3 + 5 + 7 + 10 = 25 wins and the fifth takes the rest, so the
    // last level's win is exactly the last step of the bar. In a table of 40 levels the fifth
    // holds 15, and the bar goes from 14/15 to 1.
    returnAfterWin(last, {3, 5, 7, 10, last - 25});
    session.progress.winNum = last;
    game.step();
    // The last level's win still fills the bar: it completes the last segment.
    EXPECT_EQ(object("fillImage")->visual().picture, "progress/4");
    EXPECT_FLOAT_EQ(object("fillImage")->visual().fillAmount,
                    static_cast<float>(last - 26) / static_cast<float>(last - 25));
    game.advance(1.05);
    EXPECT_EQ(object("txt")->visual().text, "100%");
    ASSERT_TRUE(object("nextButton")->getComponent<eng::Button>()->press());
    // Marks the log after the press, so the "random" line has to come from this opening.
    const size_t logFrom = session.log.lines().size();
    game.advance(0.15);
    ASSERT_EQ(screen(), "game");
    EXPECT_TRUE(loggedSince(logFrom, "random"));
    // The score equals the table's length here, and as a position that is one past the last level,
    // so it must not be opened in the usual way.
    EXPECT_FALSE(session.log.contains("order..." + std::to_string(last)));
    EXPECT_TRUE(session.progress.random);
    // The draw leaves out positions 0 to 2, the first three levels.
    EXPECT_GE(session.progress.targetLevel, 3);
    EXPECT_LE(session.progress.targetLevel, last - 1);
    ASSERT_EQ(kit->starts.size(), 1u);
    EXPECT_EQ(kit->starts[0].level, last + 1);  // the day, whatever position was drawn
    EXPECT_EQ(analytics->events.back().stage, "level" + std::to_string(last + 1));
    game.step();
    // An empty text means that the level drawn was also built without an error.
    EXPECT_EQ(game.scene()->findComponent<LevelControl>()->setupError, "");

    // Every later visit shows the layer without the bar, its picture or the label.
    session.progress.updateScore(1);
    game.loadScreenNow("_menu");
    game.step();
    EXPECT_TRUE(shown("canvas"));
    EXPECT_FALSE(shown("fillImage"));
    EXPECT_FALSE(shown("bgImage"));
    EXPECT_FALSE(shown("txt"));
    // With no bar to wait for, the button is there from the first frame.
    EXPECT_TRUE(shown("nextButton"));
    // Nothing may be left animating, as a fill still running on the hidden bar would be.
    EXPECT_EQ(game.scene()->tweens().activeCount(), 0u);
}

TEST_F(MenuScreen, RandomOpeningsDrawEveryPositionFromThreeToTheTablesLastAndNoOther) {
    session.progress.Init();
    session.progress.realScore = tableSize();
    // Kept apart from the score on purpose: the level reported later has to be 50 + 1 = 51,
    // whatever position is drawn.
    session.progress.winNum = 50;
    session.progress.targetLevel = 10;
    session.progress.random = true;
    std::set<int> seen;
    // Enough draws for each position to turn up; the fixed seed keeps the outcome from changing
    // between runs.
    for (int i = 0; i < 400; ++i) {
        game.loadScreenNow("_menu");
        game.step();
        ASSERT_TRUE(object("nextButton")->getComponent<eng::Button>()->press());
        game.advance(0.15);
        ASSERT_EQ(screen(), "game");
        ASSERT_GE(session.progress.targetLevel, 3);
        ASSERT_LE(session.progress.targetLevel, tableSize() - 1);
        seen.insert(session.progress.targetLevel);
    }
    // Positions 3 to tableSize() - 1 are tableSize() - 3 in number, 37 for a table of 40. Since
    // the loop has already checked the range, this many different values means that none was
    // missed.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(tableSize() - 3));
    EXPECT_EQ(kit->starts.size(), 400u);
    EXPECT_TRUE(std::all_of(kit->starts.begin(), kit->starts.end(), [](const LevelStartCall& s) { return s.level == 51; }));
}

TEST(MenuPercent, HalvesGoToTheEvenWholeNumber) {
    struct Case {
        float amount;
        int percent;
    };
    // Eighths are exact in a float, so they give true halves: 12.5 goes down to 12 and 37.5 up to
    // 38. Rounding halves upwards would give 13 for the first, and cutting off the fraction would
    // give 37 for the second.
    const Case cases[] = {{0.125f, 12}, {0.375f, 38}, {0.625f, 62}, {0.875f, 88}, {0.135f, 14},
                          {0.0f, 0},    {1.0f, 100},  {0.2f, 20},   {2.0f / 3.0f, 67}, {0.994f, 99}};
    for (const Case& c : cases) EXPECT_EQ(menuManager::percentOf(c.amount), c.percent) << c.amount;
}

TEST_F(MenuScreen, LabelOfAnEighthEndsOnTheEvenPercentage) {
    // Segments of 8 wins: the first win fills 12.5 %, the third 37.5 %.
    const std::pair<int, std::string> cases[] = {{1, "12%"}, {3, "38%"}, {5, "62%"}, {7, "88%"}};
    for (const auto& [score, label] : cases) {
        returnAfterWin(score, {8, 8, 8, 11});
        game.advance(1.05);
        EXPECT_EQ(object("txt")->visual().text, label) << score;
        // All cases share one fixture, so the progress is cleared before the next score is set.
        session.progress.resetToDefaults();
    }
}

TEST_F(MenuScreen, WinBeyondTheAuthoredSegmentsShowsTheLastPictureCompleteAndLogsOnce) {
    // Here the score is past the end of the bar: no segment holds it, so the last one stands in,
    // full.
    returnAfterWin(20);  // segments 3, 5, 7 hold only 15 wins
    const size_t logFrom = session.log.lines().size();
    game.step();
    game.advance(2.5);
    EXPECT_EQ(object("fillImage")->visual().picture, "progress/2");
    EXPECT_EQ(object("fillImage")->visual().fillAmount, 1.0f);
    EXPECT_EQ(object("txt")->visual().text, "100%");
    EXPECT_TRUE(shown("nextButton"));
    // The bar is full, but this win completed nothing, so there is no celebration.
    EXPECT_FALSE(shown("particleBurst"));
    // Counted after 2.5 seconds of frames, which shows that the message is written once and not in
    // each frame.
    EXPECT_EQ(session.log.lines().size() - logFrom, 1u);
    EXPECT_NE(session.log.lines().back().find("beyond"), std::string::npos);
}

TEST_F(MenuScreen, SegmentWithoutAPictureKeepsTheBarsOwnPictureAndStillFills) {
    menuManager& m = returnAfterWin(12);
    // Win 12 lies in the third segment, after 3 + 5 = 8 wins, and needs picture 2, which this list
    // lacks. The list is changed before the first frame, while the menu has not yet read it.
    m.imgList = {"progress/0", "progress/1"};  // none for segment 2
    const size_t logFrom = session.log.lines().size();
    game.step();
    EXPECT_EQ(object("fillImage")->visual().picture, "progress/0");
    EXPECT_EQ(session.log.lines().size() - logFrom, 1u);
    game.advance(1.05);
    // The missing picture leaves the numbers alone: win 12 is the fourth of 7 in its segment, and
    // 4/7 is 57.1 %, shown as 57%.
    EXPECT_FLOAT_EQ(object("fillImage")->visual().fillAmount, 4.0f / 7.0f);
    EXPECT_EQ(object("txt")->visual().text, "57%");
    EXPECT_TRUE(shown("nextButton"));
}

}  // namespace
}  // namespace dulcora
