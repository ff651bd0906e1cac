#include "progress/saveData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "level/LevelTable.h"

namespace fs = std::filesystem;

namespace {

const std::string kWarning = "*** WARNING: DO NOT MODIFY THIS FILE, OR YOU MAY BREAK THE GAME ***";
const std::string kZeros(200, '0');

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

// Joins lines, each ended by `end`.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string s;
    for (const auto& l : lines) s += l + end;
    return s;
}

std::vector<std::string> initialLines() {
    return {kWarning, kZeros, "True", "True", "0", "0", "0", "0", "0", "0", "0", kZeros};
}

std::vector<std::string> sampleLines() {
    // realScore stays below the size of any campaign table.
    return {kWarning, "player-A", "False", "False", "2", "17", "3", "4", "1", "-5", "6", "tail text"};
}

std::vector<std::string> logSince(std::size_t from) {
    const auto& all = eng::Log::lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

class SaveData : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dulcora-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "dulcora_v2.txt";
        saveData::setDataFolder(dir.string());
        saveData::resetToDefaults();
        eng::Log::clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        // Leave nothing that could write into a real folder for later tests.
        saveData::useMemoryOnly();
        saveData::resetToDefaults();
    }

    // Init, then only the log lines after the "init" line.
    std::vector<std::string> initAndDiagnostics() {
        std::size_t from = eng::Log::lines().size();
        saveData::Init();
        auto lines = logSince(from);
        EXPECT_FALSE(lines.empty());
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    }

    fs::path dir;
    fs::path file;
};

}  // namespace

TEST_F(SaveData, FirstStartCreatesTheTwelveInitialLines) {
    ASSERT_FALSE(fs::exists(file));
    saveData::Init();
    EXPECT_EQ(readFile(file), joined(initialLines()));
    EXPECT_EQ(saveData::saveLocation, (dir / "dulcora_v2.txt").string());
    EXPECT_EQ(saveData::realScore, 0);
    EXPECT_EQ(saveData::winNum, 0);
    EXPECT_EQ(saveData::targetLevel, -1);
    EXPECT_EQ(saveData::totalLevelNum, static_cast<int>(dulcora::builtInLevelCodes().size()));
    EXPECT_EQ(saveData::levelCodes, dulcora::builtInLevelCodes());
    EXPECT_TRUE(eng::Log::contains("init______________" + dir.string()));
    EXPECT_FALSE(fs::exists(dir / "dulcora_v2.txt.tmp"));
}

TEST_F(SaveData, WinOnInitialValuesChangesOnlyLinesSixAndEight) {
    saveData::Init();
    saveData::updateScore(1);
    auto expected = initialLines();
    expected[5] = "1";
    expected[7] = "1";
    EXPECT_EQ(readFile(file), joined(expected));
}

TEST_F(SaveData, WinAtTheEndOfTheTableKeepsCountingDaysOnly) {
    saveData::Init();
    saveData::totalLevelNum = 35;
    saveData::realScore = 35;
    saveData::winNum = 40;
    saveData::updateScore(1);
    EXPECT_EQ(saveData::winNum, 41);
    EXPECT_EQ(saveData::realScore, 35);
}

TEST_F(SaveData, LoadedScoreAboveTheTableIsCappedByTheNextCount) {
    auto lines = initialLines();
    lines[7] = "40";
    writeFile(file, joined(lines));
    saveData::Init();
    EXPECT_EQ(saveData::realScore, 40) << "values are taken as they stand on load";
    saveData::updateScore(0);
    EXPECT_EQ(saveData::tieNum, 1);
    EXPECT_EQ(saveData::realScore, saveData::totalLevelNum);
}

TEST_F(SaveData, EachSideCountsItsOwnCounter) {
    saveData::Init();
    saveData::updateScore(-1);
    saveData::updateScore(0);
    saveData::updateScore(7);  // unknown: no counter, still saved
    EXPECT_EQ(saveData::loseNum, 1);
    EXPECT_EQ(saveData::tieNum, 1);
    EXPECT_EQ(saveData::winNum, 0);
    EXPECT_EQ(saveData::realScore, 0);
    auto expected = initialLines();
    expected[6] = "1";
    expected[8] = "1";
    EXPECT_EQ(readFile(file), joined(expected));
}

TEST_F(SaveData, CountersStopAtTheLargestValue) {
    auto lines = initialLines();
    lines[5] = std::to_string(INT_MAX);
    writeFile(file, joined(lines));
    saveData::Init();
    saveData::updateScore(1);
    EXPECT_EQ(saveData::winNum, INT_MAX);
}

TEST_F(SaveData, LowerCaseFalseLoadsAndIsWrittenBackCapitalised) {
    auto lines = initialLines();
    lines[2] = "false";
    writeFile(file, joined(lines));
    saveData::Init();
    EXPECT_FALSE(saveData::musicEnabled);
    EXPECT_TRUE(saveData::fxEnabled);
    saveData::Write();
    EXPECT_EQ(readFile(file), joined([&] {
                  auto l = initialLines();
                  l[2] = "False";
                  return l;
              }()));
}

TEST_F(SaveData, ThirteenthLineIsIgnoredAndDroppedByTheNextWrite) {
    auto lines = sampleLines();
    lines.push_back("extra line");
    writeFile(file, joined(lines));
    auto diagnostics = initAndDiagnostics();
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(saveData::str2, "tail text");
    saveData::Write();
    EXPECT_EQ(readFile(file), joined(sampleLines()));
}

TEST_F(SaveData, FirstLineIsNotLookedAtAndIsRestoredOnWrite) {
    auto lines = sampleLines();
    lines[0] = "anything at all";
    writeFile(file, joined(lines));
    saveData::Init();
    EXPECT_EQ(saveData::winNum, 17);
    saveData::Write();
    EXPECT_EQ(readFile(file), joined(sampleLines()));
}

TEST_F(SaveData, EveryLineEndingLoadsTheSameValues) {
    for (std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r\n" ? "CRLF" : "CR");
        saveData::resetToDefaults();
        auto content = joined(sampleLines(), end);
        writeFile(file, content);
        auto diagnostics = initAndDiagnostics();
        EXPECT_TRUE(diagnostics.empty());
        EXPECT_EQ(saveData::playerString, "player-A");
        EXPECT_FALSE(saveData::musicEnabled);
        EXPECT_FALSE(saveData::fxEnabled);
        EXPECT_EQ(saveData::language, 2);
        EXPECT_EQ(saveData::winNum, 17);
        EXPECT_EQ(saveData::loseNum, 3);
        EXPECT_EQ(saveData::realScore, 4);
        EXPECT_EQ(saveData::tieNum, 1);
        EXPECT_EQ(saveData::var0, -5);
        EXPECT_EQ(saveData::var1, 6);
        EXPECT_EQ(saveData::str2, "tail text");
        EXPECT_EQ(readFile(file), content) << "loading writes nothing back";
    }
}

TEST_F(SaveData, LastLineWithoutLineEndStillCounts) {
    auto content = joined(sampleLines());
    content.pop_back();
    writeFile(file, content);
    EXPECT_TRUE(initAndDiagnostics().empty());
    EXPECT_EQ(saveData::str2, "tail text");
}

TEST_F(SaveData, FlagsAndNumbersAcceptCaseSignsAndSpaces) {
    auto lines = initialLines();
    lines[2] = "  FALSE ";
    lines[3] = "\ttRuE";
    lines[4] = " +3 ";
    lines[5] = "-7";
    lines[9] = "\t-2147483648 ";
    lines[10] = "2147483647";
    writeFile(file, joined(lines));
    EXPECT_TRUE(initAndDiagnostics().empty());
    EXPECT_FALSE(saveData::musicEnabled);
    EXPECT_TRUE(saveData::fxEnabled);
    EXPECT_EQ(saveData::language, 3);
    EXPECT_EQ(saveData::winNum, -7);
    EXPECT_EQ(saveData::var0, INT_MIN);
    EXPECT_EQ(saveData::var1, INT_MAX);
}

struct BrokenFileCase {
    const char* what;
    int badLine;           // the line the reading stops at
    std::string badText;   // put on that line; the line and all after it are left out when empty
};

void PrintTo(const BrokenFileCase& c, std::ostream* os) { *os << c.what; }

class SaveDataBrokenFile : public SaveData, public ::testing::WithParamInterface<BrokenFileCase> {};

// Lines before the faulty one are taken, the rest keep their values, one line
// in the log names the file and the line, and the file stays as it was.
TEST_P(SaveDataBrokenFile, KeepsEarlierValuesAndNamesFileAndLine) {
    const BrokenFileCase& c = GetParam();
    auto lines = sampleLines();
    if (c.badText.empty()) {
        lines.resize(static_cast<std::size_t>(c.badLine - 1));
    } else {
        lines[static_cast<std::size_t>(c.badLine - 1)] = c.badText;
    }
    const std::string content = joined(lines);
    writeFile(file, content);

    auto diagnostics = initAndDiagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find(file.string()), std::string::npos) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find("line " + std::to_string(c.badLine)), std::string::npos) << diagnostics[0];

    struct Member { int line; std::string got, taken, kept; };
    const std::vector<Member> members = {
        {2, saveData::playerString, "player-A", kZeros},
        {3, saveData::musicEnabled ? "T" : "F", "F", "T"},
        {4, saveData::fxEnabled ? "T" : "F", "F", "T"},
        {5, std::to_string(saveData::language), "2", "0"},
        {6, std::to_string(saveData::winNum), "17", "0"},
        {7, std::to_string(saveData::loseNum), "3", "0"},
        {8, std::to_string(saveData::realScore), "4", "0"},
        {9, std::to_string(saveData::tieNum), "1", "0"},
        {10, std::to_string(saveData::var0), "-5", "0"},
        {11, std::to_string(saveData::var1), "6", "0"},
        {12, saveData::str2, "tail text", kZeros},
    };
    for (const Member& m : members) {
        EXPECT_EQ(m.got, m.line < c.badLine ? m.taken : m.kept) << "line " << m.line;
    }
    EXPECT_EQ(readFile(file), content) << "a faulty file is not rewritten on load";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveDataBrokenFile,
    ::testing::Values(BrokenFileCase{"FlagNotAFlag", 3, "yes"},
                      BrokenFileCase{"SecondFlagMisspelt", 4, "Treu"},
                      BrokenFileCase{"LanguageNotANumber", 5, "abc"},
                      BrokenFileCase{"WinsTooLarge", 6, "99999999999"},
                      BrokenFileCase{"ScoreWithDecimals", 8, "4.5"},
                      BrokenFileCase{"NumberWithTwoSigns", 9, "+-4"},
                      BrokenFileCase{"EmptyNumberLine", 10, " "},
                      BrokenFileCase{"LastNumberHasText", 11, "6 apples"},
                      BrokenFileCase{"StopsAfterLineSeven", 8, ""},
                      BrokenFileCase{"OnlyTheWarning", 2, ""},
                      BrokenFileCase{"MissingLastLine", 12, ""}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return std::string(info.param.what); });

TEST_F(SaveData, EmptyFileKeepsEveryValue) {
    writeFile(file, "");
    auto diagnostics = initAndDiagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find("line 2"), std::string::npos) << diagnostics[0];
    EXPECT_EQ(saveData::playerString, kZeros);
    EXPECT_EQ(readFile(file), "");
}

TEST_F(SaveData, UnreadableFileIsReportedAndPlayGoesOn) {
    fs::create_directory(file);  // something that exists but cannot be read as a file
    auto diagnostics = initAndDiagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find(file.string()), std::string::npos) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find("could not be read"), std::string::npos) << diagnostics[0];
    EXPECT_EQ(saveData::winNum, 0);
    EXPECT_EQ(saveData::totalLevelNum, static_cast<int>(dulcora::builtInLevelCodes().size()));
    EXPECT_TRUE(fs::is_directory(file)) << "nothing is written over what could not be read";
}

TEST_F(SaveData, FailedWriteIsReportedAndTheOldFileStays) {
    const std::string old = joined(sampleLines());
    writeFile(file, old);
    saveData::Init();
    fs::create_directory(dir / "dulcora_v2.txt.tmp");  // the new content has nowhere to go
    std::size_t from = eng::Log::lines().size();
    saveData::updateScore(1);
    auto diagnostics = logSince(from);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find(file.string()), std::string::npos) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find("could not be written"), std::string::npos) << diagnostics[0];
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(saveData::winNum, 18) << "the win still counts in memory";
}

TEST_F(SaveData, MissingDataFolderIsReportedNotFatal) {
    saveData::setDataFolder((dir / "no" / "such" / "folder").string());
    std::size_t from = eng::Log::lines().size();
    saveData::Init();
    auto lines = logSince(from);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("could not be written"), std::string::npos) << lines[1];
    EXPECT_EQ(saveData::totalLevelNum, static_cast<int>(dulcora::builtInLevelCodes().size()));
}

// The old file is replaced by a complete new one, never rewritten in place: a
// reader holding the old file still sees all of it, so a crash at any moment
// leaves either the old or the new content on disk.
TEST_F(SaveData, WriteReplacesTheFileWholeInsteadOfRewritingIt) {
    const std::string old = joined(sampleLines());
    writeFile(file, old);
    saveData::Init();
    std::ifstream held(file, std::ios::binary);
    ASSERT_TRUE(held.is_open());
    saveData::updateScore(1);
    std::string seenByOldReader(std::istreambuf_iterator<char>(held), {});
    EXPECT_EQ(seenByOldReader, old);
    auto expected = sampleLines();
    expected[5] = "18";
    expected[7] = "5";
    EXPECT_EQ(readFile(file), joined(expected));
    EXPECT_FALSE(fs::exists(dir / "dulcora_v2.txt.tmp"));
}

TEST_F(SaveData, LeftoverHalfWrittenTempFileIsHarmless) {
    writeFile(file, joined(sampleLines()));
    writeFile(dir / "dulcora_v2.txt.tmp", "*** WARNING\nhalf");
    EXPECT_TRUE(initAndDiagnostics().empty());
    EXPECT_EQ(saveData::winNum, 17);
    saveData::Write();
    EXPECT_EQ(readFile(file), joined(sampleLines()));
    EXPECT_FALSE(fs::exists(dir / "dulcora_v2.txt.tmp"));
}

TEST_F(SaveData, MemoryOnlyFillsTheTableAndNeverTouchesTheDisk) {
    saveData::useMemoryOnly();
    saveData::resetToDefaults();
    saveData::Init();
    saveData::updateScore(1);
    saveData::Write();
    EXPECT_TRUE(eng::Log::contains("init______________"));
    EXPECT_EQ(saveData::levelCodes, dulcora::builtInLevelCodes());
    EXPECT_EQ(saveData::winNum, 1);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(eng::Log::lines().size(), 1u) << "nothing to report without a file";
}

TEST_F(SaveData, ResetToDefaultsRestoresEveryMember) {
    writeFile(file, joined(sampleLines()));
    saveData::Init();
    saveData::targetLevel = 4;
    saveData::random = true;
    saveData::settingVariableCount = 3;
    saveData::resetTime();
    saveData::resetToDefaults();
    EXPECT_EQ(saveData::fileName, "dulcora_v2.txt");
    EXPECT_EQ(saveData::targetLevel, -1);
    EXPECT_EQ(saveData::playerString, kZeros);
    EXPECT_TRUE(saveData::musicEnabled);
    EXPECT_TRUE(saveData::fxEnabled);
    EXPECT_EQ(saveData::language, 0);
    EXPECT_EQ(saveData::winNum, 0);
    EXPECT_EQ(saveData::loseNum, 0);
    EXPECT_EQ(saveData::realScore, 0);
    EXPECT_EQ(saveData::tieNum, 0);
    EXPECT_EQ(saveData::var0, 0);
    EXPECT_EQ(saveData::var1, 0);
    EXPECT_EQ(saveData::str2, kZeros);
    EXPECT_TRUE(saveData::levelCodes.empty());
    EXPECT_EQ(saveData::totalLevelNum, 0);
    EXPECT_EQ(saveData::settingVariableCount, 12);
    EXPECT_EQ(saveData::saveLocation, file.string());
    EXPECT_EQ(saveData::lastCheck, std::chrono::system_clock::time_point{});
    EXPECT_FALSE(saveData::random);
}

TEST_F(SaveData, ResetTimeLogsAndStampsTheMoment) {
    auto before = std::chrono::system_clock::now();
    saveData::resetTime();
    auto after = std::chrono::system_clock::now();
    EXPECT_TRUE(eng::Log::contains("-------------------------------reset"));
    EXPECT_GE(saveData::lastCheck, before);
    EXPECT_LE(saveData::lastCheck, after);
}

TEST_F(SaveData, NegativeScoreCountsAsTheFirstTablePosition) {
    auto lines = initialLines();
    lines[7] = "-3";
    writeFile(file, joined(lines));
    saveData::Init();
    EXPECT_EQ(saveData::realScore, -3);
    EXPECT_EQ(saveData::builtInPositionScore(), 0);
    saveData::realScore = 7;
    EXPECT_EQ(saveData::builtInPositionScore(), 7);
}
