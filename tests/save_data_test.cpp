/*
 * Runs saveData against a real save file in a fresh temporary folder and checks the twelve-line
 * text format in both directions: what Init reads into the members, and what updateScore and Write
 * put back on disk. A typical test plants a file, calls Init, then compares the members, the log
 * lines and the exact bytes of the file. Init comes first because it fills the level table whose
 * size caps the score, so tests that override totalLevelNum do it afterwards. The parameterised
 * part at the centre damages one line at a time and checks that the other lines still load.
 */
#include "progress/saveData.h"
#include "support/Files.h"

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
#include <tuple>
#include <vector>

#include "engine/Log.h"
#include "level/LevelTable.h"

namespace fs = std::filesystem;
using dulcora::saveData;

namespace {

const std::string kWarning = "*** WARNING: DO NOT MODIFY THIS FILE, OR YOU MAY BREAK THE GAME ***";
const std::string kZeros(200, '0');

// Joins lines, each ended by `end`.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    // The ending also follows the last line, so {"a", "b"} gives "a\nb\n". Comparisons with a
    // written file therefore demand a final line end too.
    std::string s;
    for (const auto& l : lines) s += l + end;
    return s;
}

// Index n is file line n + 1: the flags sit at 2 and 3, language at 4, wins at 5, losses at 6,
// realScore at 7, ties at 8, var0 and var1 at 9 and 10. Tests edit single entries by these
// indexes.
std::vector<std::string> initialLines() {
    return {kWarning, kZeros, "True", "True", "0", "0", "0", "0", "0", "0", "0", kZeros};
}

// Every value after the first line differs from its initial one, and the seven numbers differ from
// each other. A member left at its default, or filled from a neighbouring line, therefore shows up
// in a comparison.
std::vector<std::string> sampleLines() {
    // realScore stays below the size of any campaign table.
    return {kWarning, "player-A", "False", "False", "2", "17", "3", "4", "1", "-5", "6", "tail text"};
}

class SaveData : public ::testing::Test {
protected:
    // Must stay above sd: members are constructed in declaration order, and sd is built from this
    // log.
    eng::Log log;
    saveData sd{log};

    std::vector<std::string> logSince(std::size_t from) const {
        const auto& all = log.lines();
        // Clamping keeps the start iterator within range if the log has become shorter than the
        // mark: with from = 5 and three lines left, the result is empty.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "dulcora-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "dulcora_v2.txt";
        sd.setDataFolder(dir.string());
        sd.resetToDefaults();
        // Tests that count log lines rely on starting from zero, whatever the set-up calls logged.
        log.clear();
    }
    void TearDown() override {
        // The error_code overload does not throw on a file system error, so a failed clean-up
        // cannot end the test with an exception.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Init, then only the log lines after the "init" line.
    std::vector<std::string> initAndDiagnostics() {
        std::size_t from = log.lines().size();
        sd.Init();
        auto lines = logSince(from);
        EXPECT_FALSE(lines.empty());
        // The guard matters because EXPECT_FALSE does not stop the function, and erasing begin()
        // of an empty vector is undefined.
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    }

    fs::path dir;
    fs::path file;
};

}  // namespace

TEST_F(SaveData, FirstStartCreatesTheTwelveInitialLines) {
    // Without this check a leftover file would be loaded, and the test would not exercise the
    // creation of a new one.
    ASSERT_FALSE(fs::exists(file));
    sd.Init();
    EXPECT_EQ(readFile(file), joined(initialLines()));
    EXPECT_EQ(sd.saveLocation, (dir / "dulcora_v2.txt").string());
    EXPECT_EQ(sd.realScore, 0);
    EXPECT_EQ(sd.winNum, 0);
    EXPECT_EQ(sd.targetLevel, -1);
    EXPECT_EQ(sd.totalLevelNum, static_cast<int>(dulcora::builtInLevelCodes().size()));
    EXPECT_EQ(sd.levelCodes, dulcora::builtInLevelCodes());
    EXPECT_TRUE(log.contains("init______________" + dir.string()));
    EXPECT_TRUE(temporariesIn(dir).empty());
}

// A win raises two counters at once: winNum at index 5 and realScore at index 7 both go from 0 to
// 1, while the other ten lines stay byte for byte the same.
TEST_F(SaveData, WinOnInitialValuesChangesOnlyLinesSixAndEight) {
    sd.Init();
    sd.updateScore(1);
    auto expected = initialLines();
    expected[5] = "1";
    expected[7] = "1";
    EXPECT_EQ(readFile(file), joined(expected));
}

TEST_F(SaveData, WinAtTheEndOfTheTableKeepsCountingDaysOnly) {
    sd.Init();
    // Set after Init, which would otherwise replace it with the size of the built-in table. With
    // realScore already equal to it, a win moves winNum from 40 to 41 and leaves realScore at 35.
    sd.totalLevelNum = 35;
    sd.realScore = 35;
    sd.winNum = 40;
    sd.updateScore(1);
    EXPECT_EQ(sd.winNum, 41);
    EXPECT_EQ(sd.realScore, 35);
}

// The cap belongs to counting, not to loading, and it applies to a tie as well as a win. The check
// tells something only while the table has fewer than 40 levels.
TEST_F(SaveData, LoadedScoreAboveTheTableIsCappedByTheNextCount) {
    auto lines = initialLines();
    lines[7] = "40";
    writeFile(file, joined(lines));
    sd.Init();
    EXPECT_EQ(sd.realScore, 40) << "values are taken as they stand on load";
    sd.updateScore(0);
    EXPECT_EQ(sd.tieNum, 1);
    EXPECT_EQ(sd.realScore, sd.totalLevelNum);
}

TEST_F(SaveData, EachSideCountsItsOwnCounter) {
    // Each side a different number of times, so that two counters swapped in
    // the counting, the writing or the reading show.
    sd.Init();
    for (int side : {-1, 0, 0, -1, 0, 1, 7, 0})  // 7 is unknown: no counter, still saved
        sd.updateScore(side);
    EXPECT_EQ(sd.loseNum, 2);
    EXPECT_EQ(sd.tieNum, 4);
    EXPECT_EQ(sd.winNum, 1);
    EXPECT_EQ(sd.realScore, 1);
    auto expected = initialLines();
    expected[5] = "1";  // won
    expected[6] = "2";  // lost
    expected[7] = "1";  // levels completed
    expected[8] = "4";  // ties
    EXPECT_EQ(readFile(file), joined(expected));
    // This second object has counted nothing itself, so its four values can only come from the
    // file.
    saveData reread{log};
    reread.setDataFolder(dir.string());
    reread.Init();
    EXPECT_EQ(std::make_tuple(reread.winNum, reread.loseNum, reread.realScore, reread.tieNum),
              std::make_tuple(1, 2, 1, 4));
}

// Adding one to INT_MAX would be signed overflow, which is undefined in C++, so the counter has to
// be tested before it is raised.
TEST_F(SaveData, CountersStopAtTheLargestValue) {
    auto lines = initialLines();
    lines[5] = std::to_string(INT_MAX);
    writeFile(file, joined(lines));
    sd.Init();
    sd.updateScore(1);
    EXPECT_EQ(sd.winNum, INT_MAX);
}

// Flags are read without regard to case but written in one spelling, so a load followed by a write
// normalises the line.
TEST_F(SaveData, LowerCaseFalseLoadsAndIsWrittenBackCapitalised) {
    auto lines = initialLines();
    lines[2] = "false";
    writeFile(file, joined(lines));
    sd.Init();
    EXPECT_FALSE(sd.musicEnabled);
    EXPECT_TRUE(sd.fxEnabled);
    sd.Write();
    EXPECT_EQ(readFile(file), joined([&] {
                  auto l = initialLines();
                  l[2] = "False";
                  return l;
              }()));
}

// Extra lines are not a fault: nothing is logged, and since Write produces exactly twelve lines
// the thirteenth disappears.
TEST_F(SaveData, ThirteenthLineIsIgnoredAndDroppedByTheNextWrite) {
    auto lines = sampleLines();
    lines.push_back("extra line");
    writeFile(file, joined(lines));
    auto diagnostics = initAndDiagnostics();
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(sd.str2, "tail text");
    sd.Write();
    EXPECT_EQ(readFile(file), joined(sampleLines()));
}

TEST_F(SaveData, FirstLineIsNotLookedAtAndIsRestoredOnWrite) {
    auto lines = sampleLines();
    lines[0] = "anything at all";
    writeFile(file, joined(lines));
    sd.Init();
    EXPECT_EQ(sd.winNum, 17);
    sd.Write();
    EXPECT_EQ(readFile(file), joined(sampleLines()));
}

TEST_F(SaveData, EveryLineEndingLoadsTheSameValues) {
    for (std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r\n" ? "CRLF" : "CR");
        // Clears the values loaded in the previous round, which are the same ones expected now and
        // would hide a failed load.
        sd.resetToDefaults();
        auto content = joined(sampleLines(), end);
        writeFile(file, content);
        auto diagnostics = initAndDiagnostics();
        EXPECT_TRUE(diagnostics.empty());
        EXPECT_EQ(sd.playerString, "player-A");
        EXPECT_FALSE(sd.musicEnabled);
        EXPECT_FALSE(sd.fxEnabled);
        EXPECT_EQ(sd.language, 2);
        EXPECT_EQ(sd.winNum, 17);
        EXPECT_EQ(sd.loseNum, 3);
        EXPECT_EQ(sd.realScore, 4);
        EXPECT_EQ(sd.tieNum, 1);
        EXPECT_EQ(sd.var0, -5);
        EXPECT_EQ(sd.var1, 6);
        EXPECT_EQ(sd.str2, "tail text");
        EXPECT_EQ(readFile(file), content) << "loading writes nothing back";
    }
}

TEST_F(SaveData, LastLineWithoutLineEndStillCounts) {
    auto content = joined(sampleLines());
    // Removes just the final "\n", leaving "tail text" as an unterminated twelfth line.
    content.pop_back();
    writeFile(file, content);
    EXPECT_TRUE(initAndDiagnostics().empty());
    EXPECT_EQ(sd.str2, "tail text");
}

// Blanks and tabs around a value are ignored, a leading plus is allowed, and both ends of the int
// range load without a diagnostic. A negative loss count is kept as it stands, unlike negative
// wins or a negative score, which load as 0.
TEST_F(SaveData, FlagsAndNumbersAcceptCaseSignsAndSpaces) {
    auto lines = initialLines();
    lines[2] = "  FALSE ";
    lines[3] = "\ttRuE";
    lines[4] = " +3 ";
    lines[6] = "-7";
    // The digits 2147483648 alone do not fit an int, so a parser that negates after converting
    // would fail on this valid value.
    lines[9] = "\t-2147483648 ";
    lines[10] = "2147483647";
    writeFile(file, joined(lines));
    EXPECT_TRUE(initAndDiagnostics().empty());
    EXPECT_FALSE(sd.musicEnabled);
    EXPECT_TRUE(sd.fxEnabled);
    EXPECT_EQ(sd.language, 3);
    EXPECT_EQ(sd.loseNum, -7);
    EXPECT_EQ(sd.var0, INT_MIN);
    EXPECT_EQ(sd.var1, INT_MAX);
}

// One case either replaces a line or cuts the file short. Because empty text selects the cut, a
// blank line has to be given as " ", as EmptyNumberLine does. Line numbers count from 1, as in the
// log.
struct BrokenFileCase {
    const char* what;
    int badLine;           // the faulty line
    std::string badText;   // put on that line; the line and all after it are left out when empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it, failures would show the parameter as raw bytes.
void PrintTo(const BrokenFileCase& c, std::ostream* os) { *os << c.what; }

// Inherits the temporary folder and helpers from the fixture, and GetParam from the interface.
class SaveDataBrokenFile : public SaveData, public ::testing::WithParamInterface<BrokenFileCase> {};

// Every good line is taken, the faulty (or missing) ones keep their initial
// values, one line in the log names the file and the line, and the file stays
// as it was.
TEST_P(SaveDataBrokenFile, KeepsEveryGoodLineAndNamesFileAndLine) {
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

    // Values are compared as text so that flags, numbers and strings fit in one table. taken is
    // the sample value, kept the initial one.
    struct Member { int line; std::string got, taken, kept; };
    const std::vector<Member> members = {
        {2, sd.playerString, "player-A", kZeros},
        {3, sd.musicEnabled ? "T" : "F", "F", "T"},
        {4, sd.fxEnabled ? "T" : "F", "F", "T"},
        {5, std::to_string(sd.language), "2", "0"},
        {6, std::to_string(sd.winNum), "17", "0"},
        {7, std::to_string(sd.loseNum), "3", "0"},
        {8, std::to_string(sd.realScore), "4", "0"},
        {9, std::to_string(sd.tieNum), "1", "0"},
        {10, std::to_string(sd.var0), "-5", "0"},
        {11, std::to_string(sd.var1), "6", "0"},
        {12, sd.str2, "tail text", kZeros},
    };
    for (const Member& m : members) {
        const bool lost = m.line == c.badLine || (c.badText.empty() && m.line > c.badLine);
        EXPECT_EQ(m.got, lost ? m.kept : m.taken) << "line " << m.line;
    }
    EXPECT_EQ(readFile(file), content) << "a faulty file is not rewritten on load";
}

// A number has to fill its whole line: reading just the leading digits would turn "1 7" into 1 and
// "6 apples" into 6, where the initial 0 is expected. The what strings become test names, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveDataBrokenFile,
    ::testing::Values(BrokenFileCase{"FlagNotAFlag", 3, "yes"},
                      BrokenFileCase{"SecondFlagMisspelt", 4, "Treu"},
                      BrokenFileCase{"LanguageNotANumber", 5, "abc"},
                      BrokenFileCase{"WinsWithASpaceInside", 6, "1 7"},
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
    EXPECT_EQ(sd.playerString, kZeros);
    EXPECT_EQ(readFile(file), "");
}

TEST_F(SaveData, UnreadableFileIsReportedAndPlayGoesOn) {
    fs::create_directory(file);  // something that exists but cannot be read as a file
    auto diagnostics = initAndDiagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find(file.string()), std::string::npos) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find("could not be read"), std::string::npos) << diagnostics[0];
    EXPECT_EQ(sd.winNum, 0);
    // The level table is filled even when reading fails, so the game has levels to play.
    EXPECT_EQ(sd.totalLevelNum, static_cast<int>(dulcora::builtInLevelCodes().size()));
    EXPECT_TRUE(fs::is_directory(file)) << "nothing is written over what could not be read";
}

TEST_F(SaveData, FailedWriteIsReportedAndTheOldFileStays) {
    const std::string old = joined(sampleLines());
    writeFile(file, old);
    sd.Init();
    // The folder goes away under the game: the new content has nowhere to go.
    const fs::path moved = dir.string() + "-moved";
    // Renaming the folder makes the save path invalid without touching the old file's bytes.
    fs::rename(dir, moved);
    std::size_t from = log.lines().size();
    sd.updateScore(1);
    auto diagnostics = logSince(from);
    // Moved back before the first assertion that can end the test, so TearDown finds the folder
    // and removes it.
    fs::rename(moved, dir);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find(file.string()), std::string::npos) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find("could not be written"), std::string::npos) << diagnostics[0];
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(sd.winNum, 18) << "the win still counts in memory";
}

TEST_F(SaveData, MissingDataFolderIsReportedNotFatal) {
    sd.setDataFolder((dir / "no" / "such" / "folder").string());
    std::size_t from = log.lines().size();
    sd.Init();
    auto lines = logSince(from);
    // The two lines are the usual init line and the failed attempt to create the initial file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("could not be written"), std::string::npos) << lines[1];
    EXPECT_EQ(sd.totalLevelNum, static_cast<int>(dulcora::builtInLevelCodes().size()));
}

// The old file is replaced by a complete new one, never rewritten in place: a
// reader holding the old file still sees all of it, so a crash at any moment
// leaves either the old or the new content on disk.
TEST_F(SaveData, WriteReplacesTheFileWholeInsteadOfRewritingIt) {
    const std::string old = joined(sampleLines());
    writeFile(file, old);
    sd.Init();
    // Opened before the write but not read until after it, so the old text cannot come from a
    // stream buffer. An open descriptor keeps following the old file when another is renamed over
    // its path.
    std::ifstream held(file, std::ios::binary);
    ASSERT_TRUE(held.is_open());
    sd.updateScore(1);
    std::string seenByOldReader(std::istreambuf_iterator<char>(held), {});
    EXPECT_EQ(seenByOldReader, old);
    auto expected = sampleLines();
    expected[5] = "18";
    expected[7] = "5";
    EXPECT_EQ(readFile(file), joined(expected));
    EXPECT_TRUE(temporariesIn(dir).empty());
}

TEST_F(SaveData, LeftoverHalfWrittenTempFileIsHarmless) {
    writeFile(file, joined(sampleLines()));
    writeFile(dir / "dulcora_v2.txt.tmp", "*** WARNING\nhalf");
    EXPECT_TRUE(initAndDiagnostics().empty());
    EXPECT_EQ(sd.winNum, 17);
    sd.Write();
    EXPECT_EQ(readFile(file), joined(sampleLines()));
    EXPECT_TRUE(temporariesIn(dir).empty());
}

// The level table and the counters work as usual here. The single log line is the init line, since
// the log was emptied in SetUp.
TEST_F(SaveData, MemoryOnlyFillsTheTableAndNeverTouchesTheDisk) {
    sd.useMemoryOnly();
    sd.resetToDefaults();
    sd.Init();
    sd.updateScore(1);
    sd.Write();
    EXPECT_TRUE(log.contains("init______________"));
    EXPECT_EQ(sd.levelCodes, dulcora::builtInLevelCodes());
    EXPECT_EQ(sd.winNum, 1);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(log.lines().size(), 1u) << "nothing to report without a file";
}

TEST_F(SaveData, ResetToDefaultsRestoresEveryMember) {
    writeFile(file, joined(sampleLines()));
    sd.Init();
    // These members are not among the twelve lines, so they are changed by hand to give the reset
    // something to undo.
    sd.targetLevel = 4;
    sd.random = true;
    sd.settingVariableCount = 3;
    sd.resetTime();
    sd.resetToDefaults();
    EXPECT_EQ(sd.fileName, "dulcora_v2.txt");
    EXPECT_EQ(sd.targetLevel, -1);
    EXPECT_EQ(sd.playerString, kZeros);
    EXPECT_TRUE(sd.musicEnabled);
    EXPECT_TRUE(sd.fxEnabled);
    EXPECT_EQ(sd.language, 0);
    EXPECT_EQ(sd.winNum, 0);
    EXPECT_EQ(sd.loseNum, 0);
    EXPECT_EQ(sd.realScore, 0);
    EXPECT_EQ(sd.tieNum, 0);
    EXPECT_EQ(sd.var0, 0);
    EXPECT_EQ(sd.var1, 0);
    EXPECT_EQ(sd.str2, kZeros);
    // A reset empties the level table as well, and Init has to run again before it is filled. The
    // data folder survives, as saveLocation below shows.
    EXPECT_TRUE(sd.levelCodes.empty());
    EXPECT_EQ(sd.totalLevelNum, 0);
    EXPECT_EQ(sd.settingVariableCount, 12);
    EXPECT_EQ(sd.saveLocation, file.string());
    EXPECT_EQ(sd.lastCheck, std::chrono::system_clock::time_point{});
    EXPECT_FALSE(sd.random);
}

TEST_F(SaveData, ResetTimeLogsAndStampsTheMoment) {
    // Readings on both sides bracket the stamp, so no exact time is needed.
    auto before = std::chrono::system_clock::now();
    sd.resetTime();
    auto after = std::chrono::system_clock::now();
    EXPECT_TRUE(log.contains("-------------------------------reset"));
    EXPECT_GE(sd.lastCheck, before);
    EXPECT_LE(sd.lastCheck, after);
}

TEST_F(SaveData, NegativeScoreCountsAsTheFirstTablePosition) {
    auto lines = initialLines();
    lines[7] = "-3";
    writeFile(file, joined(lines));
    sd.Init();
    EXPECT_EQ(sd.realScore, 0) << "read as no level completed, so the next win stores 1";
    EXPECT_EQ(sd.builtInPositionScore(), 0);
    // Set directly in memory, to show that a score of zero or more is passed through unchanged.
    sd.realScore = 7;
    EXPECT_EQ(sd.builtInPositionScore(), 7);
}
