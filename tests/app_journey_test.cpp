// The whole app headless, as a new player meets it: the first start on the menu,
// every day won along the solver's line, the next button after each win, the
// campaign's levels and then the levels drawn at random, with the save file and
// the service events checked along the way, and a restart on day 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/SimDriver.h"
#include "orders/OrderList.h"
#include "level/LevelTable.h"
#include "progress/saveData.h"
#include "host/LineReplay.h"

namespace fs = std::filesystem;
using dulcora::SimDriver;
using dulcora::SimOptions;
using nlohmann::json;

namespace {

const int kCampaign = static_cast<int>(dulcora::builtInLevelCodes().size());
const int kLastDay = kCampaign + 2;  // the campaign, then two days drawn at random
constexpr int kRestartDay = 5;

std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AppJourney : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("dulcora-journey-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        // The game-analytics client starts only with its settings record, as in a real build.
        std::ofstream(dir / "analytics.cfg") << "iosEnabled=false\nandroidEnabled=false\n";
        std::ofstream(dir / "services.cfg") << "analytics_settings = analytics.cfg\n";
    }
    void TearDown() override {
        sim.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path saveFile() const { return dir / "dulcora_v2.txt"; }
    fs::path eventFile() const { return dir / "events.jsonl"; }

    std::vector<json> events() const {
        std::vector<json> out;
        for (const std::string& l : readLines(eventFile())) out.push_back(json::parse(l));
        return out;
    }

    // Steps frames until the screen is `name`; false when it does not come within `seconds`.
    bool waitForScreen(const std::string& name, double seconds) {
        const double until = sim->game().time() + seconds;
        while (sim->screen() != name && sim->game().time() < until) sim->frames(1);
        return sim->screen() == name;
    }

    // The level screen has loaded; one more frame runs its set-up.
    void waitForLevel(const std::string& what) {
        ASSERT_TRUE(waitForScreen("game", 1.0)) << what << ": still on \"" << sim->screen() << "\"";
        sim->frames(1);
        ASSERT_NE(sim->manager(), nullptr) << what;
        ASSERT_TRUE(sim->setupError().empty()) << what << ": " << sim->setupError();
    }

    void expectSaved(int wins) {
        const std::vector<std::string> lines = readLines(saveFile());
        ASSERT_EQ(lines.size(), 12u) << "after " << wins << " wins";
        EXPECT_EQ(lines[0], dulcora::saveData::warningLine);
        EXPECT_EQ(lines[5], std::to_string(wins)) << "winNum after " << wins << " wins";
        EXPECT_EQ(lines[7], std::to_string(std::min(wins, kCampaign))) << "realScore after " << wins << " wins";
    }

    // The code of the level the menu opened.
    std::string openedCode() const {
        return sim->session().progress.levelCodes.at(static_cast<size_t>(sim->session().progress.targetLevel));
    }

    void winToday(int day) {
        const std::string label = "day " + std::to_string(day) + " (table position " +
                                  std::to_string(sim->session().progress.targetLevel) + ")";
        dulcora::Replay r = dulcora::playToWin(*sim, openedCode(), label);
        ASSERT_TRUE(r.won) << r.failure;
        // Saved at once, before the way back to the menu.
        ASSERT_NO_FATAL_FAILURE(expectSaved(day));
        ASSERT_TRUE(waitForScreen("_menu", 2.5)) << label << ": no menu after the win";
        EXPECT_NEAR(sim->game().time() - r.finishedAt, 2.0, 1.5 * sim->game().frameTime()) << label;
    }

    // The menu fills its bar, then the next button opens the following day.
    void pressNext(int day) {
        const double until = sim->game().time() + 3;
        bool pressed = false;
        while (!(pressed = sim->button("next")) && sim->game().time() < until) sim->frames(1);
        ASSERT_TRUE(pressed) << "after day " << day << ": the menu shows no next button";
        ASSERT_NO_FATAL_FAILURE(waitForLevel("day " + std::to_string(day + 1)));
    }

    void restartToday(int day) {
        const std::string fresh = sim->code();
        const int position = sim->session().progress.targetLevel;
        const std::string saved = readAll(saveFile());
        const auto savedAt = fs::last_write_time(saveFile());

        // One move first, so the restart has something to undo.
        auto read = dulcora::readLevelCode(openedCode(), solver::kW, solver::kH);
        ASSERT_TRUE(read.ok());
        solver::SearchResult line = solver::searchWin(solver::Board(read.cakes, sim->orders()->list()));
        ASSERT_TRUE(line.won);
        const solver::Move& m = line.line.front();
        sim->tap(m.fromX, m.fromY);
        sim->press(m.toX, m.toY);
        sim->release(m.toX, m.toY);
        ASSERT_TRUE(dulcora::waitForRest(*sim, 30));
        ASSERT_NE(sim->code(), fresh) << "the first move of day " << day << " changed nothing";

        sim->key("R");
        ASSERT_NO_FATAL_FAILURE(waitForLevel("the restart of day " + std::to_string(day)));
        EXPECT_EQ(sim->code(), fresh) << "the restart did not rebuild the same level";
        EXPECT_EQ(sim->session().progress.targetLevel, position);
        EXPECT_EQ(sim->session().progress.winNum, day - 1);
        EXPECT_EQ(readAll(saveFile()), saved) << "a restart changed the save file";
        EXPECT_EQ(fs::last_write_time(saveFile()), savedAt) << "a restart wrote the save file";
    }

    // The game-analytics reports, as "Started Level_Start level1".
    std::vector<std::string> progression() const {
        std::vector<std::string> out;
        for (const json& e : events())
            if (e.at("call") == "addProgressionEvent")
                out.push_back(e.at("status").get<std::string>() + " " + e.at("environment").get<std::string>() + " " +
                              e.at("stage").get<std::string>());
        return out;
    }

    fs::path dir;
    std::unique_ptr<SimDriver> sim;
};

TEST_F(AppJourney, PlaysFromTheFirstStartThroughTheCampaignAndBeyond) {
    SimOptions o;
    o.dataDir = dir.string();
    o.seed = 3;
    sim = std::make_unique<SimDriver>(o);

    // The first start opens day 1 unseen, after the save file was made from nothing.
    EXPECT_EQ(sim->screen(), "_menu");
    ASSERT_NO_FATAL_FAILURE(expectSaved(0));
    ASSERT_NO_FATAL_FAILURE(waitForLevel("day 1"));

    std::vector<int> drawn;  // table positions of the days after the campaign
    for (int day = 1; day <= kLastDay; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_EQ(sim->session().progress.winNum + 1, day);
        if (day <= kCampaign) {
            EXPECT_EQ(sim->session().progress.targetLevel, day - 1) << "the campaign is played in table order";
            EXPECT_FALSE(sim->session().progress.random);
        } else {
            EXPECT_TRUE(sim->session().progress.random);
            drawn.push_back(sim->session().progress.targetLevel);
        }
        if (day == kRestartDay) {
            ASSERT_NO_FATAL_FAILURE(restartToday(day));
        }
        ASSERT_NO_FATAL_FAILURE(winToday(day));
        if (day < kLastDay) {
            ASSERT_NO_FATAL_FAILURE(pressNext(day));
        }
    }
    for (int position : drawn) {
        EXPECT_GE(position, 3);
        EXPECT_LE(position, kCampaign - 1);
    }

    // The service events, in the order they were recorded.
    std::vector<json> all = events();
    int gameStarts = 0;
    std::vector<std::string> kit;
    for (const json& e : all) {
        const std::string call = e.at("call");
        if (call == "gameStarted") ++gameStarts;
        if (call == "levelStart" || call == "levelRestart" || call == "levelComplete")
            kit.push_back(call + " " + std::to_string(e.at("level").get<int>()) + " attempt " +
                          std::to_string(e.at("attempt").get<int>()));
    }
    EXPECT_EQ(gameStarts, 1);
    std::vector<std::string> wantProgression, wantKit;
    for (int day = 1; day <= kLastDay; ++day) {
        const std::string d = std::to_string(day);
        wantProgression.push_back("Started Level_Start level" + d);
        wantKit.push_back("levelStart " + d + " attempt 0");
        if (day == kRestartDay) {
            wantProgression.push_back("Failed Level_Fail level" + d);
            wantKit.push_back("levelRestart " + d + " attempt 0");
        }
        wantProgression.push_back("Completed Level_Complete level" + d);
        wantKit.push_back("levelComplete " + d + " attempt 1");
    }
    EXPECT_EQ(progression(), wantProgression);
    EXPECT_EQ(kit, wantKit);
    // The start-up event comes before any level's.
    ASSERT_FALSE(all.empty());
    auto firstLevelEvent =
        std::find_if(all.begin(), all.end(), [](const json& e) { return e.contains("level") || e.contains("stage"); });
    auto start = std::find_if(all.begin(), all.end(), [](const json& e) { return e.at("call") == "gameStarted"; });
    EXPECT_LT(start, firstLevelEvent);
}

// A player who finished the campaign in an earlier run: every day is drawn from
// positions 3 to the table's last, afresh at each opening, and reported by its day number.
TEST_F(AppJourney, AfterTheCampaignDrawsEveryDayFromTheLaterLevels) {
    constexpr int kDays = 12;
    {
        std::ofstream save(saveFile());
        save << dulcora::saveData::warningLine << "\n" << std::string(200, '0') << "\nTrue\nTrue\n0\n"
             << kCampaign << "\n0\n" << kCampaign << "\n0\n0\n0\n" << std::string(200, '0') << "\n";
    }
    SimOptions o;
    o.dataDir = dir.string();
    o.seed = 8;
    sim = std::make_unique<SimDriver>(o);
    ASSERT_NO_FATAL_FAILURE(waitForLevel("day " + std::to_string(kCampaign + 1)));

    std::vector<int> drawn;
    std::vector<std::string> want;
    for (int day = kCampaign + 1; day <= kCampaign + kDays; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_TRUE(sim->session().progress.random);
        drawn.push_back(sim->session().progress.targetLevel);
        ASSERT_NO_FATAL_FAILURE(winToday(day));
        if (day < kCampaign + kDays) {
            ASSERT_NO_FATAL_FAILURE(pressNext(day));
        }
        want.push_back("Started Level_Start level" + std::to_string(day));
        want.push_back("Completed Level_Complete level" + std::to_string(day));
    }
    for (int position : drawn) {
        EXPECT_GE(position, 3);
        EXPECT_LE(position, kCampaign - 1);
    }
    std::vector<int> distinct = drawn;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(distinct.size(), 1u) << "every opening drew the same level";
    EXPECT_EQ(progression(), want);
}

}  // namespace
