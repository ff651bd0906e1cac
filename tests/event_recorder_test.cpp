/*
 * Checks how service calls are recorded, how service settings are read and how a device gets its
 * identifier. In the recorder tests, calls go through Services or straight to the recorder's
 * clients, and the JSON lines are read back from the event file and the listener. Settings come
 * from services.cfg and from a lookup function that takes the place of the process environment.
 * Apart from the plain form checks, the tests share a fixture with a fresh folder, a log and the
 * services; a recorder has to be installed before the calls it is to record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Random.h"
#include "host/DeviceId.h"
#include "host/EventRecorder.h"
#include "host/ServiceSettingsLoader.h"
#include "services/Services.h"

namespace dulcora {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// These values have the form the loader accepts, so they get through to the clients, and they are
// distinctive enough that finding one in a record or a log line can only mean it leaked.
const std::string kToken = "q7w8e9r0t1y2";
const std::string kKey = std::string(40, 'a') + "-" + std::string(45, 'Z');  // 86 characters
const std::string kGaSecret = "gaSecretKey-7f3e";

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    eng::Log log;
    // Built with the log, so it has to be declared after it: members are constructed in the order
    // of their declaration.
    Services services{log};
    eng::Random random;
    // There are two so that a test can ask for two independent identifiers without the second
    // being answered from the first one's memory.
    std::string remembered, rememberedB;  // identifiers a session could not store

    void SetUp() override {
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's folders.
        std::random_device rd;
        folder = fs::temp_directory_path() /
                 ("dulcora-services-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(folder);
        log.clear();
        services.reset();
    }
    void TearDown() override {
        services.reset();
        std::error_code ec;
        // The form with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail a test that has passed.
        fs::remove_all(folder, ec);
    }

    // Binary mode writes the bytes as given. Several tests depend on the exact line ends, such as
    // "\r\n" in a settings file.
    void writeFile(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Gives the lines without their line ends; a last line that lacks one is still returned.
    std::vector<std::string> fileLines(const fs::path& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Searching backwards from position 0 can match only at the very start, so a prefix further
    // along in a line doesn't count.
    std::vector<std::string> logLinesStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : log.lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    void expectNotInLog(const std::string& secret) {
        for (const auto& l : log.lines()) EXPECT_THAT(l, Not(HasSubstr(secret)));
    }

    fs::path folder;
};

// ------------------------------------------------------------------ recorder

class EventRecorderTest : public TempFolderTest {
protected:
    // A configured build: settings file, analytics record and device id in the data folder.
    ServiceSettings configure() {
        // The settings file has to exist before the loader runs, since a path to a missing file is
        // refused. services.cfg names it relative to the data folder.
        writeFile(folder / "ga-settings.json",
                  "{\"androidEnabled\": true, \"androidGameID\": \"123\", \"androidSDKKey\": \"" +
                      kGaSecret + "\"}\n");
        writeFile(folder / "services.cfg", "# build settings\nattribution_token = " + kToken +
                                               "\nad_sdk_key=" + kKey +
                                               "\nanalytics_settings = ga-settings.json\n");
        // The lookup finds nothing, so the result depends on services.cfg alone and not on the
        // machine the test runs on.
        return loadServiceSettings(folder, [](const std::string&) { return std::nullopt; }, log);
    }
};

TEST_F(EventRecorderTest, WholeSessionIsRecordedInCallOrder) {
    const ServiceSettings settings = configure();
    const std::string device = deviceIdentifier(folder.string(), log, remembered);
    std::vector<std::string> heard;
    // Collects what the listener is told, to be compared line by line with the file below.
    EventRecorder recorder(folder, log, [&](const std::string& line) { heard.push_back(line); });
    recorder.installAll(services);

    services.startUp(settings, device, [] {});
    services.levelStarted(1);
    services.levelCompleted(1);
    services.levelStarted(2);
    services.levelFailed(2);

    const auto lines = fileLines(recorder.eventFile());
    EXPECT_EQ(heard, lines) << "the listener hears exactly what is written";
    std::vector<Json> ev;
    for (const auto& l : lines) ev.push_back(Json::parse(l));
    std::vector<std::string> order;
    for (const auto& e : ev) order.push_back(e.at("client").get<std::string>() + "/" +
                                             e.at("call").get<std::string>());
    // Start-up gives the first 9 entries. Each of the four level calls then adds two, game
    // analytics before the kit, which makes 9 + 4 * 2 = 17. A failed level reaches the kit as
    // levelRestart.
    EXPECT_THAT(order,
                ::testing::ElementsAre(
                    "attribution/start", "ads/subscribeInitialisationFinished", "ads/setSdkKey",
                    "ads/setUserId", "ads/setVerboseLogging", "ads/initialise",
                    "game-analytics/initialise", "analytics-kit/gameStarted",
                    "analytics-kit/hideDebugOverlay", "game-analytics/addProgressionEvent",
                    "analytics-kit/levelStart", "game-analytics/addProgressionEvent",
                    "analytics-kit/levelComplete", "game-analytics/addProgressionEvent",
                    "analytics-kit/levelStart", "game-analytics/addProgressionEvent",
                    "analytics-kit/levelRestart"));
    // The checks below use fixed indexes, so the test has to stop here if the count is wrong.
    ASSERT_EQ(ev.size(), 17u);

    EXPECT_EQ(ev[0]["configured"], true);
    EXPECT_EQ(ev[0]["environment"], "production");
    EXPECT_EQ(ev[0]["logLevel"], "info");
    EXPECT_EQ(ev[0]["allowSuppressLogLevel"], true);
    EXPECT_EQ(ev[0]["sendInBackground"], true);
    EXPECT_EQ(ev[2]["configured"], true);
    EXPECT_EQ(ev[3]["userId"], device);
    EXPECT_EQ(ev[4]["enabled"], true);
    // The key is looked for first because operator[] on a non-const Json object adds a missing key
    // as null, and is_null() alone would then pass for a field that isn't there.
    ASSERT_TRUE(ev[5].contains("adUnitIdentifiers"));
    EXPECT_TRUE(ev[5]["adUnitIdentifiers"].is_null());
    EXPECT_EQ(ev[6]["configured"], true);

    // Progressions: status as text, then environment and stage.
    struct P { size_t at; const char* status; const char* env; const char* stage; };
    // From index 9 on the two clients take turns, so the game analytics events are at 9, 11, 13
    // and 15, and the kit's are at the even indexes between and after them.
    for (const P& p : {P{9, "Started", "Level_Start", "level1"},
                       P{11, "Completed", "Level_Complete", "level1"},
                       P{13, "Started", "Level_Start", "level2"},
                       P{15, "Failed", "Level_Fail", "level2"}}) {
        SCOPED_TRACE(p.at);
        EXPECT_EQ(ev[p.at]["status"], p.status);
        EXPECT_EQ(ev[p.at]["environment"], p.env);
        EXPECT_EQ(ev[p.at]["stage"], p.stage);
    }

    // Kit level events: level and attempt as numbers, every left-out argument null.
    struct K { size_t at; int level; int attempt; std::vector<const char*> nulls; };
    // Index 10 is the start of level 1, 12 its completion and 16 the restart of level 2. The
    // attempt is 0 at the start and 1 at the completion. The lists differ because the calls take
    // different arguments: reward belongs to the completion only, and isTutorial isn't looked for
    // on the restart.
    for (const K& k :
         {K{10, 1, 0, {"score", "levelCollections", "missionType", "missionName", "additionalData", "isTutorial"}},
          K{12, 1, 1, {"score", "reward", "levelCollections", "missionType", "missionName", "additionalData", "isTutorial"}},
          K{16, 2, 0, {"score", "levelCollections", "missionType", "missionName", "additionalData"}}}) {
        SCOPED_TRACE(k.at);
        // The type is checked on its own because Json compares numbers by value: an attempt
        // written as 1.0 would still equal 1.
        ASSERT_TRUE(ev[k.at]["level"].is_number_integer());
        ASSERT_TRUE(ev[k.at]["attempt"].is_number_integer());
        EXPECT_EQ(ev[k.at]["level"], k.level);
        EXPECT_EQ(ev[k.at]["attempt"], k.attempt);
        for (const char* field : k.nulls) {
            // Asked before the line below for the same reason as above: reading a missing field
            // would create it as null.
            ASSERT_TRUE(ev[k.at].contains(field)) << field;
            EXPECT_TRUE(ev[k.at][field].is_null()) << field;
        }
    }
}

TEST_F(EventRecorderTest, CallsToAClientNeverStartedAreRecordedAndMarked) {
    // Nothing configured: game analytics is not started, yet the game sends it
    // every level event; the kit hears a level start before its own start-up.
    EventRecorder recorder(folder, log);
    recorder.installAll(services);
    services.levelStarted(1);
    // With empty settings the attribution, ads and game analytics clients are left out of
    // start-up; only the kit's two calls are recorded between the level events.
    services.startUp(ServiceSettings{}, "id", [] {});
    services.levelCompleted(1);

    std::vector<Json> ev;
    for (const auto& l : fileLines(recorder.eventFile())) ev.push_back(Json::parse(l));
    // Each entry gets " unstarted" when its record says started is false and " ?" when the field
    // holds anything else. A plain entry therefore shows that a started client's record has no
    // such field at all.
    std::vector<std::string> order;
    for (const auto& e : ev)
        order.push_back(e.at("client").get<std::string>() + "/" + e.at("call").get<std::string>() +
                        (e.contains("started") ? (e["started"] == false ? " unstarted" : " ?") : ""));
    // The kit is marked on its first call only, since gameStarted comes before levelComplete. Game
    // analytics is marked both times because nothing ever starts it here.
    EXPECT_THAT(order, ::testing::ElementsAre("game-analytics/addProgressionEvent unstarted",
                                              "analytics-kit/levelStart unstarted", "analytics-kit/gameStarted",
                                              "analytics-kit/hideDebugOverlay",
                                              "game-analytics/addProgressionEvent unstarted",
                                              "analytics-kit/levelComplete"));
}

TEST_F(EventRecorderTest, SecretsReachNeitherTheEventFileNorTheLog) {
    const ServiceSettings settings = configure();
    std::vector<std::string> heard;
    EventRecorder recorder(folder, log, [&](const std::string& line) { heard.push_back(line); });
    recorder.installAll(services);
    services.startUp(settings, "device", [] {});
    services.levelCompleted(3);

    const std::string text = readFile(recorder.eventFile());
    // An empty file would pass every search below without proving anything.
    ASSERT_FALSE(text.empty());
    // The name of the analytics settings file is searched for as well: a record may say that a
    // path was given, but not which one.
    for (const std::string& secret : {kToken, kKey, kGaSecret, std::string("ga-settings.json")}) {
        EXPECT_THAT(text, Not(HasSubstr(secret)));
        for (const auto& l : heard) EXPECT_THAT(l, Not(HasSubstr(secret)));
        expectNotInLog(secret);
    }
}

// Calls the clients directly, without Services, so that empty values reach them too.
TEST_F(EventRecorderTest, StartUpRecordsSayWhetherASecretWasGiven) {
    EventRecorder recorder(folder, log);
    // Left at its defaults for the first call: no token, and the environment that the last check
    // finds to be "sandbox".
    AttributionConfig config;
    recorder.attribution()->start(config);
    recorder.ads()->setSdkKey("");
    recorder.gameAnalytics()->initialise("");
    config.appToken = kToken;
    recorder.attribution()->start(config);
    recorder.ads()->setSdkKey(kKey);

    const auto lines = fileLines(recorder.eventFile());
    ASSERT_EQ(lines.size(), 5u);
    // In the order of the calls: three with nothing given, then attribution and ads again with
    // real values.
    const bool expected[] = {false, false, false, true, true};
    for (size_t i = 0; i < lines.size(); ++i) {
        const Json e = Json::parse(lines[i]);
        EXPECT_EQ(e.at("configured"), expected[i]) << lines[i];
        // The fields must not exist at all, not even empty or shortened.
        EXPECT_FALSE(e.contains("appToken") || e.contains("sdkKey") || e.contains("settingsPath"));
    }
    EXPECT_EQ(Json::parse(lines[0]).at("environment"), "sandbox");
}

TEST_F(EventRecorderTest, AppendsToAnEarlierSessionsRecord) {
    // Each recorder is a temporary that is gone at the end of its line, so the second one meets
    // the file as an earlier session would have left it.
    EventRecorder(folder, log).analyticsKit()->gameStarted();
    EventRecorder(folder, log).analyticsKit()->hideDebugOverlay();
    const auto lines = fileLines(folder / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Json::parse(lines[0]).at("call"), "gameStarted");
    EXPECT_EQ(Json::parse(lines[1]).at("call"), "hideDebugOverlay");
}

TEST_F(EventRecorderTest, WriteFailureIsLoggedOnceAndTheGameGoesOn) {
    // A regular file where the data folder should be: nothing can be written under it.
    const fs::path blocked = folder / "not-a-folder";
    // The recorder is given this path as its folder below. It has to keep running without a file
    // and leave this one as it was.
    writeFile(blocked, "x");
    std::vector<std::string> heard;
    EventRecorder recorder(blocked, log, [&](const std::string& line) { heard.push_back(line); });
    recorder.installAll(services);

    EXPECT_NO_THROW({
        services.levelStarted(1);
        services.levelFailed(1);
        services.levelCompleted(1);
    });

    // Three level calls to two clients make six events that can't be written. Only one line tells
    // of it, so a long session on a bad disk doesn't flood the log.
    EXPECT_EQ(logLinesStartingWith("events:").size(), 1u);
    EXPECT_EQ(heard.size(), 6u) << "the listener still hears every event";
    EXPECT_EQ(readFile(blocked), "x");
}

// Nothing in the record's place is followed or waited on: a link (to a file
// outside the folder, or to a device), a pipe, a folder. Each is left as it is,
// one line says why, and the game goes on.
TEST_F(EventRecorderTest, SomethingElseInTheRecordsPlaceIsRefusedNotFollowed) {
    const fs::path victim = folder / "outside.txt";
    const fs::path record = folder / "events.jsonl";
    // plant puts the obstacle in the record's place; reason is the text the one log line has to
    // contain.
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* reason;
    };
    // An ASSERT inside one of these functions leaves only that function, not the test. If a pipe
    // couldn't be made, the failure is recorded and the loop goes on.
    const Case cases[] = {
        {"a link to a file outside", [&] { fs::create_symlink(victim, record); }, "it is a link"},
        {"a link to a device", [&] { fs::create_symlink("/dev/null", record); }, "it is a link"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(record.c_str(), 0644), 0); }, "not a regular file"},
        {"a folder", [&] { fs::create_directory(record); }, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the obstacle of the case before, as creating the next one fails while the name is
        // taken. For a link, remove_all removes the link itself and not what it points to.
        fs::remove_all(record);
        // Written anew for each case, so that a change made in one case can't carry over into the
        // next.
        writeFile(victim, "precious");
        log.clear();
        c.plant();
        std::vector<std::string> heard;
        EventRecorder recorder(folder, log, [&](const std::string& line) { heard.push_back(line); });
        recorder.analyticsKit()->gameStarted();  // a pipe without a reader would block here
        recorder.analyticsKit()->hideDebugOverlay();
        EXPECT_EQ(readFile(victim), "precious");
        const auto said = logLinesStartingWith("events:");
        // Two events were refused but one line is expected: the reason is given at the first and
        // not repeated.
        ASSERT_EQ(said.size(), 1u);
        EXPECT_THAT(said[0], HasSubstr(c.reason));
        // The listener doesn't depend on the file: it hears both events though neither could be
        // written.
        EXPECT_EQ(heard.size(), 2u);
    }
}

// The record stays bounded however long the game runs: past its limit it
// becomes the older file, and every line of both is whole.
TEST_F(EventRecorderTest, TheRecordTurnsOverAtItsLimitKeepingOneOlderFile) {
    constexpr std::uintmax_t kLimit = EventRecorder::kLimitBytes;
    EventRecorder recorder(folder, log);
    int sent = 0;
    // The level serves as a running number from 1 to 6000, so a lost, doubled or misplaced line
    // shows up as a gap when the files are read back.
    for (; sent < 6000; ++sent) recorder.analyticsKit()->levelStart(sent + 1, 0, {}, {}, {}, {}, {}, {});
    const fs::path current = folder / "events.jsonl", older = folder / "events.previous.jsonl";
    ASSERT_TRUE(fs::exists(older));
    // The limit may be passed by the line that reaches it, and 1024 bytes leave room for that one
    // line. The older file is at least at the limit because the turn comes only once a file is
    // full.
    EXPECT_LE(fs::file_size(current), kLimit + 1024);
    EXPECT_LE(fs::file_size(older), kLimit + 1024);
    EXPECT_GE(fs::file_size(older), kLimit);
    // Zero means that no line has been read yet. The first line found isn't required to be level
    // 1, since an older file may itself have been replaced by a later turn.
    int last = 0;
    // Older before current gives the order of writing, so the check of last + 1 also runs across
    // the join between the two files.
    for (const fs::path& p : {older, current})
        for (const std::string& l : fileLines(p)) {
            const Json j = Json::parse(l);  // throws on a broken line
            const int level = j.at("level");
            if (last) {
                EXPECT_EQ(level, last + 1) << "no line lost at the turn";
            }
            last = level;
        }
    EXPECT_EQ(last, sent) << "the newest line is in the current file";
    // A turn is part of normal running and mustn't be logged as a trouble with the file.
    EXPECT_TRUE(logLinesStartingWith("events:").empty());
    // A new session goes on in the current file.
    EventRecorder(folder, log).analyticsKit()->gameStarted();
    EXPECT_EQ(Json::parse(fileLines(current).back()).at("call"), "gameStarted");
}

// ------------------------------------------------------------------ settings

struct SettingsCase {
    // Also used as the name of the generated test, so it has to be unique and made of letters and
    // digits only.
    const char* name;
    std::optional<std::string> file;  // contents of services.cfg, absent for no file
    // A value of "@abs" is replaced by the full path of ga.json when the test runs, because the
    // folder isn't known while the table is being built.
    std::map<std::string, std::string> env;
    // What the loader should return; nullopt means not given or refused.
    std::optional<std::string> token, key;
    bool analyticsSet;
    std::vector<std::string> logNeedles;  // one log line expected per needle, in order
};

// A second token and key, also of accepted form, so that a case with two sources can tell which of
// them was used.
const std::string kOtherToken = "zzzz0000yyyy";
const std::string kOtherKey(86, '7');

// GoogleTest finds this through the type's namespace and prints the case by its name when a test
// fails, instead of dumping its contents.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class ServiceSettingsLoaderTest : public TempFolderTest,
                                  public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ServiceSettingsLoaderTest, ReadsFileAndEnvironment) {
    const SettingsCase& c = GetParam();
    // Made for every case, so that a case which refuses the analytics settings does so because of
    // its own path and not because the file is absent.
    writeFile(folder / "ga.json", "{\"iosSDKKey\": \"" + kGaSecret + "\"}");
    if (c.file) writeFile(folder / "services.cfg", *c.file);
    // The parameter is const and shared, so the placeholder is replaced in a copy.
    std::map<std::string, std::string> env = c.env;
    for (auto& [name, value] : env)
        if (value == "@abs") value = (folder / "ga.json").string();

    // The lookup tells an unset variable, given as nullopt, from one set to an empty string. The
    // cases need that difference to reach the loader.
    const ServiceSettings s = loadServiceSettings(
        folder, [&](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        },
        log);

    EXPECT_EQ(s.attributionToken, c.token);
    EXPECT_EQ(s.adSdkKey, c.key);
    EXPECT_EQ(s.analyticsSettingsPath.has_value(), c.analyticsSet);
    if (s.analyticsSettingsPath) {
        // Compares the files rather than the spelling of the paths, so a relative and an absolute
        // path to ga.json both pass.
        EXPECT_TRUE(fs::equivalent(*s.analyticsSettingsPath, folder / "ga.json"));
    }

    const auto lines = logLinesStartingWith("services:");
    // The counts must match, so a case with no needles also proves that the loader had nothing to
    // say. It guards the indexing below as well.
    ASSERT_EQ(lines.size(), c.logNeedles.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], HasSubstr(c.logNeedles[i]));
    // The malformed values are searched for too: a complaint about a bad token may name its source
    // but not repeat its text.
    for (const std::string& secret : {kToken, kKey, kOtherToken, kOtherKey, kGaSecret,
                                      std::string("ABCDEFGHIJKL"), std::string("ab12cd34ef5")})
        expectNotInLog(secret);
}

// The environment goes before the file for each value. An empty variable counts as unset and
// leaves the file's value, but a malformed one is refused without falling back. The key cases
// differ by one property each: kKey.substr(1) has 85 characters, one too few, and with "_" added
// it has 86 again but one that isn't allowed. Spaces, "\r" and a byte order mark around the
// entries are skipped, and a wrong line is reported by its number only.
INSTANTIATE_TEST_SUITE_P(
    Sources, ServiceSettingsLoaderTest,
    ::testing::Values(
        SettingsCase{"NothingAnywhere", std::nullopt, {}, std::nullopt, std::nullopt, false, {}},
        SettingsCase{"FileWithCommentsAndSpaces",
                     "# keys of this build\n\n  attribution_token =  " + kToken +
                         "  \r\nad_sdk_key=" + kKey + "\n   # analytics_settings = elsewhere\n"
                         "analytics_settings = ga.json\n",
                     {}, kToken, kKey, true, {}},
        SettingsCase{"EnvironmentOnly",
                     std::nullopt,
                     {{"DULCORA_ATTRIBUTION_TOKEN", kToken},
                      {"DULCORA_AD_SDK_KEY", kKey},
                      {"DULCORA_ANALYTICS_SETTINGS", "@abs"}},
                     kToken, kKey, true, {}},
        SettingsCase{"EnvironmentWinsOverFile",
                     "attribution_token = " + kOtherToken + "\nad_sdk_key = " + kOtherKey +
                         "\nanalytics_settings = missing.json\n",
                     {{"DULCORA_ATTRIBUTION_TOKEN", kToken},
                      {"DULCORA_AD_SDK_KEY", kKey},
                      {"DULCORA_ANALYTICS_SETTINGS", "@abs"}},
                     kToken, kKey, true, {}},
        SettingsCase{"EmptyEnvironmentLeavesTheFile",
                     "attribution_token = " + kToken + "\n",
                     {{"DULCORA_ATTRIBUTION_TOKEN", ""}},
                     kToken, std::nullopt, false, {}},
        SettingsCase{"EmptyValueInFileIsNotGiven",
                     "attribution_token =\nad_sdk_key = \n",
                     {}, std::nullopt, std::nullopt, false, {}},
        SettingsCase{"UpperCaseTokenIsMalformed",
                     "attribution_token = ABCDEFGHIJKL\n",
                     {}, std::nullopt, std::nullopt, false,
                     {"attribution app token from services.cfg is malformed"}},
        SettingsCase{"ShortTokenIsMalformed",
                     std::nullopt,
                     {{"DULCORA_ATTRIBUTION_TOKEN", "ab12cd34ef5"}},
                     std::nullopt, std::nullopt, false,
                     {"attribution app token from DULCORA_ATTRIBUTION_TOKEN is malformed"}},
        SettingsCase{"MalformedOverrideDoesNotFallBackToFile",
                     "attribution_token = " + kToken + "\n",
                     {{"DULCORA_ATTRIBUTION_TOKEN", "ABCDEFGHIJKL"}},
                     std::nullopt, std::nullopt, false,
                     {"from DULCORA_ATTRIBUTION_TOKEN is malformed"}},
        SettingsCase{"KeyOneShortIsMalformed",
                     "ad_sdk_key = " + kKey.substr(1) + "\n",
                     {}, std::nullopt, std::nullopt, false,
                     {"ad SDK key from services.cfg is malformed"}},
        SettingsCase{"KeyWithUnderscoreIsMalformed",
                     "ad_sdk_key = " + kKey.substr(1) + "_\n",
                     {}, std::nullopt, std::nullopt, false,
                     {"ad SDK key from services.cfg is malformed"}},
        SettingsCase{"AnalyticsFileMissing",
                     "analytics_settings = missing.json\n",
                     {}, std::nullopt, std::nullopt, false,
                     {"game-analytics settings file from services.cfg is not a readable file"}},
        SettingsCase{"AnalyticsPathIsAFolder",
                     "analytics_settings = .\n",
                     {}, std::nullopt, std::nullopt, false,
                     {"game-analytics settings file from services.cfg is not a readable file"}},
        SettingsCase{"ByteOrderMarkIsSkipped", "\xEF\xBB\xBF" "attribution_token = " + kToken + "\n", {}, kToken,
                     std::nullopt, false, {}},
        SettingsCase{"KeyGivenTwiceIsWarnedAboutAndTheLaterWins",
                     "attribution_token = " + kOtherToken + "\nad_sdk_key = " + kKey + "\nattribution_token = " + kToken +
                         "\n",
                     {}, kToken, kKey, false,
                     {"services.cfg line 3: attribution_token was already given on line 1; the later line is used"}},
        SettingsCase{"JunkLinesAreReportedWithoutTheirText",
                     kToken + "\nattribution_tokn = " + kOtherToken + "\nattribution_token = " +
                         kToken + "\n",
                     {}, kToken, std::nullopt, false,
                     {"services.cfg line 1: expected key = value",
                      "services.cfg line 2: unknown key"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers what the table above can't express, since its cases can only give services.cfg some text
// or leave it out.
TEST_F(TempFolderTest, SomethingElseInTheSettingsFilesPlaceIsNamedAndIgnored) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        const char* needle;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "services.cfg is a folder"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path cfg = folder / "services.cfg";
        // The thing planted by the case before has to go first, or creating the next one under the
        // same name would fail.
        fs::remove_all(cfg);
        log.clear();
        c.plant(cfg);
        // Opening a pipe for reading normally waits for a writer, and there is none here. Coming
        // back from this call at all is part of what is tested.
        const ServiceSettings s = loadServiceSettings(folder, [](const std::string&) { return std::nullopt; }, log);
        EXPECT_FALSE(s.attributionToken);
        const auto lines = logLinesStartingWith("services:");
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_THAT(lines[0], HasSubstr(c.needle));
    }
}

// A token has exactly 12 characters and no hyphen; the third one fails with 13. A key has exactly
// 86 and may contain hyphens: 43 + 43 passes, 85 and a space has the right length but a wrong
// character, and 87 is too long.
TEST(ServiceSettingsForms, TokenAndKeyForms) {
    EXPECT_TRUE(isAttributionTokenForm("abcdef012345"));
    EXPECT_FALSE(isAttributionTokenForm("abcdef01234-"));
    EXPECT_FALSE(isAttributionTokenForm("abcdef0123456"));
    EXPECT_TRUE(isAdSdkKeyForm(std::string(43, 'a') + std::string(43, '-')));
    EXPECT_FALSE(isAdSdkKeyForm(std::string(85, 'a') + " "));
    EXPECT_FALSE(isAdSdkKeyForm(std::string(87, 'a')));
}

// ------------------------------------------------------------------ device id

class DeviceIdTest : public TempFolderTest {};

TEST_F(DeviceIdTest, MadeOnceAndKeptAcrossCalls) {
    const std::string first = deviceIdentifier(folder.string(), log, remembered);
    const std::string second = deviceIdentifier(folder.string(), log, remembered);

    EXPECT_TRUE(isDeviceIdentifierForm(first)) << first;
    // Groups of 8 and 4 digits with a hyphen after each take up indexes 0 to 13, so the version
    // digit is at 14.
    EXPECT_EQ(first[14], '4') << "a random (version 4) UUID";
    EXPECT_EQ(first, second);
    // The file holds the identifier and one line end, nothing else.
    EXPECT_EQ(readFile(folder / "device_id.txt"), first + "\n");
    EXPECT_FALSE(fs::exists(folder / "device_id.txt.tmp"));
}

TEST_F(DeviceIdTest, ReadsBackAStoredIdentifier) {
    const std::string stored = "12345678-9abc-4def-8123-456789abcdef";
    // The line end differs from the one the game writes, as after an edit on Windows, and must not
    // count as damage.
    writeFile(folder / "device_id.txt", stored + "\r\n");
    EXPECT_EQ(deviceIdentifier(folder.string(), log, remembered), stored);
    // Reading a good identifier is silent; a line here would mean it was taken for damaged.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DeviceIdTest, DamagedFileIsReplacedWithANewIdentifier) {
    writeFile(folder / "device_id.txt", "not an id\n");
    const std::string id = deviceIdentifier(folder.string(), log, remembered);
    EXPECT_TRUE(isDeviceIdentifierForm(id));
    EXPECT_EQ(logLinesStartingWith("device id:").size(), 1u);
    // Asked again, the new identifier stays: the damage costs one change, not a new identity at
    // each start.
    EXPECT_EQ(deviceIdentifier(folder.string(), log, remembered), id);
}

TEST_F(DeviceIdTest, ItsTemporaryIsMadeAfreshAndAStaleOneIsRemoved) {
    // A link planted at the temporary's name is never followed.
    const fs::path victim = folder / "victim.txt";
    writeFile(victim, "precious");
    // If the temporary were simply opened for writing, the identifier would go through this link
    // and overwrite victim.txt.
    fs::create_symlink(victim, folder / "device_id.txt.tmp");
    const std::string id = deviceIdentifier(folder.string(), log, remembered);
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(readFile(folder / "device_id.txt"), id + "\n");
    // symlink_status looks at the name itself. Plain exists() would follow a link and report on
    // its target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "device_id.txt.tmp")));
    // A half-written temporary from a kill is gone after the next start.
    writeFile(folder / "device_id.txt.tmp", "1234");
    // The leftover's text must not be taken up: the identifier still comes from the finished file.
    EXPECT_EQ(deviceIdentifier(folder.string(), log, remembered), id);
    EXPECT_FALSE(fs::exists(folder / "device_id.txt.tmp"));
}

TEST_F(DeviceIdTest, APipeInTheFilesPlaceDoesNotHangTheStart) {
    // With no writer on the pipe, a plain blocking open for reading would wait for ever, and the
    // game would hang at its start.
    ASSERT_EQ(::mkfifo((folder / "device_id.txt").c_str(), 0644), 0);
    const std::string id = deviceIdentifier(folder.string(), log, remembered);
    EXPECT_TRUE(isDeviceIdentifierForm(id));
    // The pipe must be gone by now, as readFile would otherwise block on it in turn.
    EXPECT_EQ(readFile(folder / "device_id.txt"), id + "\n") << "replaced by a plain file";
}

TEST_F(DeviceIdTest, DoesNotFollowTheGameSeed) {
    // Two players on the same replay seed must still be told apart.
    random.seed(42);
    // The folders a and b haven't been created by the test, and each call has its own remembered
    // string. Neither the disk nor memory can therefore hand the first identifier to the second
    // player.
    const std::string a = deviceIdentifier((folder / "a").string(), log, remembered);
    random.seed(42);
    const std::string b = deviceIdentifier((folder / "b").string(), log, rememberedB);
    EXPECT_NE(a, b);
}

TEST_F(DeviceIdTest, UnwritableFolderStillGivesOneIdentifierPerSession) {
    const fs::path blocked = folder / "file";
    // A plain file stands where the parent folder should be, so blocked / "data" can't be created
    // and nothing can be stored.
    writeFile(blocked, "x");
    const std::string first = deviceIdentifier((blocked / "data").string(), log, remembered);
    // With nothing on disk, the same identifier can only come back through remembered, so a caller
    // has to pass the same string for the whole session.
    const std::string second = deviceIdentifier((blocked / "data").string(), log, remembered);
    EXPECT_TRUE(isDeviceIdentifierForm(first));
    EXPECT_EQ(first, second);
    // One line for both calls: the second is answered without complaining again.
    EXPECT_EQ(logLinesStartingWith("device id:").size(), 1u);
}

}  // namespace
}  // namespace dulcora
