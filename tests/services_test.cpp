/*
 * Runs the game's service layer against four recording fakes and checks which client calls go out,
 * in what order and with what arguments. The fixture installs the fakes before a test runs.
 * Start-up then hands over the settings, a device id and a callback, and level events follow
 * through the same Services object. Each fake appends its call to one shared journal and most also
 * keep the arguments, so a test can compare the sequence, the values and the log lines that begin
 * with "services:". Tests that look only at what happens after start-up clear the journal first.
 */
#include "services/Services.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace dulcora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every fake writes "client.call" into one shared journal, so order across
// clients is visible, and keeps the arguments it was given.
struct Journal {
    // Entries stand in the order the calls were made, whichever client received them.
    std::vector<std::string> calls;
};

// The config stays empty until start() runs, so a filled one proves the call was made as well as
// showing its values.
struct FakeAttribution : AttributionClient {
    explicit FakeAttribution(Journal& j) : journal(j) {}
    void start(const AttributionConfig& c) override {
        journal.calls.push_back("attribution.start");
        config = c;
    }
    // A reference, not a copy: all fakes of one test write to the same list, which has to outlive
    // them.
    Journal& journal;
    std::optional<AttributionConfig> config;
};

struct FakeAds : AdsClient {
    explicit FakeAds(Journal& j) : journal(j) {}
    void subscribeInitialisationFinished(InitialisedHandler h) override {
        journal.calls.push_back("ads.subscribe");
        // The handler is only stored, never run by the fake, so a test chooses the moment when
        // initialisation "finishes".
        handler = std::move(h);
    }
    void setSdkKey(const std::string& k) override {
        journal.calls.push_back("ads.setSdkKey");
        key = k;
    }
    void setUserId(const std::string& id) override {
        journal.calls.push_back("ads.setUserId");
        userId = id;
    }
    void setVerboseLogging(bool on) override {
        journal.calls.push_back("ads.setVerboseLogging");
        verbose = on;
    }
    void initialise(const std::optional<std::vector<std::string>>& units) override {
        journal.calls.push_back("ads.initialise");
        initialised = true;
        adUnits = units;
    }
    Journal& journal;
    InitialisedHandler handler;
    std::string key, userId;
    bool verbose = false;
    bool initialised = false;
    // Starts out filled on purpose. The game must pass no ad units, and if this began empty, a
    // fake that was never initialised would look just like a correct call; now only initialise()
    // can empty it.
    std::optional<std::vector<std::string>> adUnits{std::vector<std::string>{"sentinel"}};
};

struct Progression {
    ProgressionStatus status;
    std::string environment, stage;
};

struct FakeGameAnalytics : GameAnalyticsClient {
    explicit FakeGameAnalytics(Journal& j) : journal(j) {}
    void initialise(const std::string& path) override {
        journal.calls.push_back("ga.initialise");
        settingsPath = path;
    }
    void addProgressionEvent(ProgressionStatus s, const std::string& env,
                             const std::string& stage) override {
        journal.calls.push_back("ga.progression");
        events.push_back({s, env, stage});
    }
    Journal& journal;
    std::string settingsPath;
    std::vector<Progression> events;
};

// One kit call with its arguments; `absentOk` is true when every argument the
// game must leave out arrived empty.
struct KitEvent {
    // Holds the bare method name, such as "levelStart", while the journal has the same call as
    // "kit.levelStart".
    std::string call;
    int level = 0, attempt = 0;
    bool absentOk = false;
};

// The two start-up calls leave only a journal entry, as they carry no arguments; the three level
// calls also add a KitEvent.
struct FakeKit : AnalyticsKit {
    explicit FakeKit(Journal& j) : journal(j) {}
    void gameStarted() override { journal.calls.push_back("kit.gameStarted"); }
    void hideDebugOverlay() override { journal.calls.push_back("kit.hideDebugOverlay"); }
    void levelStart(int level, int attempt, OptionalNumber score, const OptionalTexts& coll,
                    const OptionalText& type, const OptionalText& name, const OptionalRecord& data,
                    OptionalFlag tutorial) override {
        journal.calls.push_back("kit.levelStart");
        events.push_back({"levelStart", level, attempt,
                          !score && !coll && !type && !name && !data && !tutorial});
    }
    void levelRestart(int level, int attempt, OptionalNumber score, const OptionalTexts& coll,
                      const OptionalText& type, const OptionalText& name,
                      const OptionalRecord& data) override {
        journal.calls.push_back("kit.levelRestart");
        // A restart has neither a reward nor a tutorial flag, so five arguments are checked here,
        // against six for a start and seven for a completion.
        events.push_back({"levelRestart", level, attempt, !score && !coll && !type && !name && !data});
    }
    void levelComplete(int level, int attempt, OptionalNumber score, OptionalNumber reward,
                       const OptionalTexts& coll, const OptionalText& type, const OptionalText& name,
                       const OptionalRecord& data, OptionalFlag tutorial) override {
        journal.calls.push_back("kit.levelComplete");
        events.push_back({"levelComplete", level, attempt,
                          !score && !reward && !coll && !type && !name && !data && !tutorial});
    }
    Journal& journal;
    std::vector<KitEvent> events;
};

const std::string kToken = "ab12cd34ef56";
// The parentheses matter: they give 86 copies of 'K', while braces would make a string of just two
// characters.
const std::string kKey(86, 'K');
// The fake only stores this path and opens nothing, so no such file has to exist. The wording is
// distinctive so that a search of the log for it cannot match by chance.
const std::string kSettingsPath = "/secret/place/analytics-settings.json";
const std::string kDevice = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";

// Filled by position: attribution token, ad SDK key, analytics settings path. The rows of the
// missing-setting table use the same order.
ServiceSettings fullSettings() { return {kToken, kKey, kSettingsPath}; }

class ServicesTest : public ::testing::Test {
protected:
    // Must stay above services, which is constructed with a reference to it.
    eng::Log log;
    Services services{log};

    void SetUp() override {
        services.reset();
        // Cleared after the reset, so whatever construction or the reset may have logged is gone
        // before the test counts lines.
        log.clear();
        // The fixture keeps its own shared pointer to each fake, which is how a test can read what
        // a client received after handing it over.
        services.installAttribution(attribution);
        services.installAds(ads);
        services.installGameAnalytics(ga);
        services.installAnalyticsKit(kit);
    }
    // As a member declared earlier, services is destroyed after the journal and the fakes;
    // resetting it here happens while they all still exist.
    void TearDown() override { services.reset(); }

    // The callback writes to the same journal as the fakes, so the making of the host object can
    // be placed in order against attribution.start.
    void startUp(const ServiceSettings& s) {
        services.startUp(s, kDevice, [this] { journal.calls.push_back("makeAttributionObject"); });
    }

    std::vector<std::string> serviceLogLines() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; a line with "services:" further along is not counted.
        for (const auto& l : log.lines())
            if (l.rfind("services:", 0) == 0) out.push_back(l);
        return out;
    }

    Journal journal;
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>(journal);
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>(journal);
    std::shared_ptr<FakeGameAnalytics> ga = std::make_shared<FakeGameAnalytics>(journal);
    std::shared_ptr<FakeKit> kit = std::make_shared<FakeKit>(journal);
};

TEST_F(ServicesTest, StartUpCallsEveryClientInOrder) {
    startUp(fullSettings());

    // ElementsAre wants exactly these entries in this order, so an extra or repeated call fails as
    // surely as a missing one.
    EXPECT_THAT(journal.calls,
                ElementsAre("makeAttributionObject", "attribution.start", "ads.subscribe",
                            "ads.setSdkKey", "ads.setUserId", "ads.setVerboseLogging",
                            "ads.initialise", "ga.initialise", "kit.gameStarted",
                            "kit.hideDebugOverlay"));
    EXPECT_TRUE(serviceLogLines().empty());
}

TEST_F(ServicesTest, StartUpPassesTheExpectedValues) {
    startUp(fullSettings());

    // Stops the test here if start() never ran, since the lines below read through the optional.
    ASSERT_TRUE(attribution->config);
    EXPECT_EQ(attribution->config->appToken, kToken);
    EXPECT_EQ(attribution->config->environment, AttributionEnvironment::Production);
    EXPECT_TRUE(attribution->config->allowSuppressLogLevel);
    EXPECT_EQ(attribution->config->logLevel, AttributionLogLevel::Info);
    EXPECT_TRUE(attribution->config->sendInBackground);

    EXPECT_EQ(ads->key, kKey);
    EXPECT_EQ(ads->userId, kDevice);
    EXPECT_TRUE(ads->verbose);
    ASSERT_TRUE(ads->initialised);
    EXPECT_FALSE(ads->adUnits.has_value()) << "ad units must be absent, not an empty list";
    ASSERT_TRUE(ads->handler);
    // The end-of-initialisation handler is safe to call and changes nothing.
    ads->handler(SdkConfiguration{"DE", true});
    // Ten is the full start-up: the host object, one attribution call, five for ads, one for game
    // analytics and two for the kit. Running the handler must not add an eleventh.
    EXPECT_EQ(journal.calls.size(), 10u);

    EXPECT_EQ(ga->settingsPath, kSettingsPath);
}

// The journal is emptied between the two start-ups, so anything in it at the end came from the
// second; that includes the callback that makes the attribution object.
TEST_F(ServicesTest, SecondStartUpStartsNothing) {
    startUp(fullSettings());
    journal.calls.clear();

    startUp(fullSettings());

    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(services.startedUp());
}

// One row of the level-event table: the call to make on Services, then what both analytics clients
// should have received from it.
struct LevelOccasion {
    const char* name;
    // A pointer to member lets one test body drive all three level methods; each must take the
    // level number alone and return nothing.
    void (Services::*send)(int);
    int level;
    ProgressionStatus status;
    const char* environment;
    const char* stage;
    const char* kitCall;
    // The expected attempt is 0 for a start or a restart and 1 for a completion.
    int attempt;
};

// GoogleTest finds this by argument lookup, so it has to share a namespace with the struct. It
// makes failure messages show the row's name in place of raw bytes.
void PrintTo(const LevelOccasion& o, std::ostream* os) { *os << o.name; }

// WithParamInterface adds GetParam() to the existing fixture without bringing in a second
// testing::Test base, as TestWithParam would.
class ServicesLevelEventTest : public ServicesTest,
                               public ::testing::WithParamInterface<LevelOccasion> {};

TEST_P(ServicesLevelEventTest, GameAnalyticsFirstThenKitWithAbsentExtras) {
    const LevelOccasion& o = GetParam();
    startUp(fullSettings());
    // Drops the start-up entries so that exactly two calls remain. The event lists need no
    // clearing, because start-up sends no level or progression event.
    journal.calls.clear();

    (services.*o.send)(o.level);

    // Fatal on purpose, as are the two size checks below: the indexing after each of them relies
    // on the size.
    ASSERT_EQ(journal.calls.size(), 2u);
    EXPECT_EQ(journal.calls[0], "ga.progression");
    EXPECT_EQ(journal.calls[1], std::string("kit.") + o.kitCall);
    ASSERT_EQ(ga->events.size(), 1u);
    EXPECT_EQ(ga->events[0].status, o.status);
    EXPECT_EQ(ga->events[0].environment, o.environment);
    EXPECT_EQ(ga->events[0].stage, o.stage);
    ASSERT_EQ(kit->events.size(), 1u);
    EXPECT_EQ(kit->events[0].call, o.kitCall);
    EXPECT_EQ(kit->events[0].level, o.level);
    EXPECT_EQ(kit->events[0].attempt, o.attempt);
    EXPECT_TRUE(kit->events[0].absentOk) << "score, collections, mission, data, reward and "
                                            "tutorial flag must all be absent";
}

// For example, RestartDayFive calls levelFailed(5) and expects a Failed progression with
// "Level_Fail" and "level5", then kit.levelRestart with level 5 and attempt 0. The lambda turns
// each row's name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Occasions, ServicesLevelEventTest,
    ::testing::Values(
        LevelOccasion{"FirstLevelStart", &Services::levelStarted, 1, ProgressionStatus::Started,
                      "Level_Start", "level1", "levelStart", 0},
        LevelOccasion{"RandomLevelStart", &Services::levelStarted, 36, ProgressionStatus::Started,
                      "Level_Start", "level36", "levelStart", 0},
        LevelOccasion{"RestartDayFive", &Services::levelFailed, 5, ProgressionStatus::Failed,
                      "Level_Fail", "level5", "levelRestart", 0},
        LevelOccasion{"WinDayOne", &Services::levelCompleted, 1, ProgressionStatus::Completed,
                      "Level_Complete", "level1", "levelComplete", 1},
        LevelOccasion{"WinDayTwelve", &Services::levelCompleted, 12, ProgressionStatus::Completed,
                      "Level_Complete", "level12", "levelComplete", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicesTest, NewPlayerSessionSendsEachEventOnceInOrder) {
    startUp(fullSettings());
    services.levelStarted(1);
    services.levelCompleted(1);
    services.levelStarted(2);

    ASSERT_EQ(ga->events.size(), 3u);
    EXPECT_EQ(ga->events[0].stage, "level1");
    EXPECT_EQ(ga->events[1].stage, "level1");
    EXPECT_EQ(ga->events[2].stage, "level2");
    // Level events must not announce the game again; the one entry comes from start-up.
    EXPECT_EQ(std::count(journal.calls.begin(), journal.calls.end(), "kit.gameStarted"), 1);
    ASSERT_EQ(kit->events.size(), 3u);
    EXPECT_EQ(kit->events[1].call, "levelComplete");
    EXPECT_EQ(kit->events[2].level, 2);
}

// One setting missing at a time: its client is not started, the others start
// in their usual order, exactly one log line explains why, and the level events
// reach every installed client, started or not.
struct MissingSetting {
    const char* name;
    ServiceSettings settings;
    // Text that must appear in the single log line, tying it to the setting that is missing.
    const char* logNeedle;
    // The whole journal of the test, start-up and level events together, because this test never
    // clears it.
    std::vector<std::string> expectedCalls;
};

void PrintTo(const MissingSetting& m, std::ostream* os) { *os << m.name; }

class ServicesMissingSettingTest : public ServicesTest,
                                   public ::testing::WithParamInterface<MissingSetting> {};

TEST_P(ServicesMissingSettingTest, ClientStaysUnstartedAndTheGameGoesOn) {
    const MissingSetting& m = GetParam();
    startUp(m.settings);
    services.levelStarted(3);
    services.levelFailed(3);
    services.levelCompleted(3);

    EXPECT_EQ(journal.calls, m.expectedCalls);
    const auto lines = serviceLogLines();
    // Also shows that sending three level events to a client that was not started adds no further
    // "services:" line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr(m.logNeedle));
    EXPECT_THAT(lines[0], HasSubstr("not started"));
}

// Three pairs, in the order the test sends them: start, fail, complete. Within each pair game
// analytics comes before the kit.
const std::vector<std::string> kLevelEventsBoth = {"ga.progression", "kit.levelStart",
                                                   "ga.progression", "kit.levelRestart",
                                                   "ga.progression", "kit.levelComplete"};

// The first list is taken by value and extended, so the shared list of level events is left as it
// was for the next row.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each row takes away only the missing client's own start-up calls. Of the usual ten, eight remain
// without the attribution token (the host object is not made either), five without the ad key, and
// nine without the analytics settings. The six level-event calls follow in every row.
INSTANTIATE_TEST_SUITE_P(
    Settings, ServicesMissingSettingTest,
    ::testing::Values(
        MissingSetting{"NoAttributionToken",
                       {std::nullopt, kKey, kSettingsPath},
                       "attribution app token",
                       concat({"ads.subscribe", "ads.setSdkKey", "ads.setUserId",
                               "ads.setVerboseLogging", "ads.initialise", "ga.initialise",
                               "kit.gameStarted", "kit.hideDebugOverlay"},
                              kLevelEventsBoth)},
        MissingSetting{"EmptyAttributionToken",
                       {std::string(), kKey, kSettingsPath},
                       "attribution app token",
                       concat({"ads.subscribe", "ads.setSdkKey", "ads.setUserId",
                               "ads.setVerboseLogging", "ads.initialise", "ga.initialise",
                               "kit.gameStarted", "kit.hideDebugOverlay"},
                              kLevelEventsBoth)},
        MissingSetting{"NoAdSdkKey",
                       {kToken, std::nullopt, kSettingsPath},
                       "ad SDK key",
                       concat({"makeAttributionObject", "attribution.start", "ga.initialise",
                               "kit.gameStarted", "kit.hideDebugOverlay"},
                              kLevelEventsBoth)},
        MissingSetting{"NoAnalyticsSettings",
                       {kToken, kKey, std::nullopt},
                       "game-analytics settings",
                       {"makeAttributionObject", "attribution.start", "ads.subscribe",
                        "ads.setSdkKey", "ads.setUserId", "ads.setVerboseLogging",
                        "ads.initialise", "kit.gameStarted", "kit.hideDebugOverlay",
                        "ga.progression", "kit.levelStart", "ga.progression", "kit.levelRestart",
                        "ga.progression", "kit.levelComplete"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicesTest, NothingConfiguredStillLetsKitReport) {
    startUp(ServiceSettings{});
    services.levelCompleted(2);

    // The unstarted game-analytics client is sent its event all the same.
    EXPECT_THAT(journal.calls, ElementsAre("kit.gameStarted", "kit.hideDebugOverlay", "ga.progression",
                                           "kit.levelComplete"));
    // One line for each of the three missing settings. The kit depends on none of them, which is
    // why it still starts.
    EXPECT_EQ(serviceLogLines().size(), 3u);
}

TEST_F(ServicesTest, MissingClientsAreSkipped) {
    // Undoes the installs made in SetUp, so the client installed next is the only one present.
    services.reset();
    services.installGameAnalytics(ga);  // only one client present
    bool objectMade = false;

    // Calls Services directly, not through the fixture's helper, in order to pass a callback that
    // sets a local flag.
    services.startUp(fullSettings(), kDevice, [&] { objectMade = true; });
    services.levelStarted(4);
    services.levelFailed(4);

    EXPECT_FALSE(objectMade) << "no attribution client, so no object to host it";
    EXPECT_THAT(journal.calls, ElementsAre("ga.initialise", "ga.progression", "ga.progression"));
    // A client that is not installed passes without a "services:" line, unlike an installed one
    // whose setting is missing.
    EXPECT_TRUE(serviceLogLines().empty());
}

TEST_F(ServicesTest, NoClientsAtAllIsHarmless) {
    services.reset();
    // The callback may be null here: with no attribution client there is no host object to make,
    // so it is not called.
    services.startUp(fullSettings(), kDevice, nullptr);
    services.levelStarted(1);
    services.levelFailed(1);
    services.levelCompleted(1);
    // The fakes still exist but are no longer installed, so an empty journal shows that the reset
    // let go of them.
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(ServicesTest, EventsBeforeStartUpAreStillSent) {
    // Events never wait for a client to be ready.
    services.levelStarted(7);
    EXPECT_THAT(journal.calls, ElementsAre("ga.progression", "kit.levelStart"));
    EXPECT_EQ(ga->events.at(0).stage, "level7");
}

TEST_F(ServicesTest, SecretsNeverReachTheLog) {
    startUp(fullSettings());
    services.levelStarted(1);
    startUp(fullSettings());  // the skipped second start-up logs too
    // Without this reset the start-up below would be skipped like the second one. It also removes
    // the clients, so the last start-up runs with neither clients nor settings.
    services.reset();
    startUp(ServiceSettings{});

    // Guards against an empty pass: with no lines at all, the loop would check nothing and the
    // test would still succeed.
    ASSERT_FALSE(log.lines().empty());
    // Goes through the whole log, not just the lines that begin with "services:".
    for (const auto& line : log.lines()) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr(kToken)));
        EXPECT_THAT(line, ::testing::Not(HasSubstr(kKey)));
        EXPECT_THAT(line, ::testing::Not(HasSubstr(kSettingsPath)));
    }
}

}  // namespace
}  // namespace dulcora
