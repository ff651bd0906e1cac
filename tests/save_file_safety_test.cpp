// A save file that never costs progress: damaged lines cost only themselves, a
// damaged file is kept aside before it is replaced, odd things in the file's
// place are refused without hanging, and the temporary file of a write is the
// game's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "host/SimDriver.h"
#include "level/LevelTable.h"
#include "progress/SafeFile.h"
#include "progress/saveData.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using dulcora::saveData;

namespace {

const std::string kWarning = "*** WARNING: DO NOT MODIFY THIS FILE, OR YOU MAY BREAK THE GAME ***";

std::string saveText(const std::string& music, const std::string& win, const std::string& score) {
    return kWarning + "\nplayer\n" + music + "\nTrue\n1\n" + win + "\n2\n" + score + "\n3\n4\n5\ntail\n";
}

// Text after the last "\n" is dropped, so "a\nb" gives one line. A count of twelve therefore also
// proves that the last line was ended.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string l;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(l);
            l.clear();
        } else {
            l += c;
        }
    }
    return out;
}

class SaveFileSafety : public ::testing::Test {
protected:
    // Declared before sd, which is constructed from it.
    eng::Log log;
    saveData sd{log};
    fs::path dir, file;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dulcora-safety-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "dulcora_v2.txt";
        sd.setDataFolder(dir.string());
        sd.resetToDefaults();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // An empty folder, the initial values and an empty log, for the next case of a table.
    void startAfresh() {
        // The whole folder goes, not just the save: a .damaged copy left by one case would push
        // the next copy to another name.
        fs::remove_all(dir);
        fs::create_directory(dir);
        sd.resetToDefaults();
        log.clear();
    }
    size_t logged(const std::string& piece) const {
        size_t n = 0;
        // Adds 0 or 1 for each log line, so a line holding the piece twice still counts once.
        for (const std::string& l : log.lines()) n += l.find(piece) != std::string::npos;
        return n;
    }
};

}  // namespace

// Both cases go from 17 wins and score 4 to 18 and 5 after one win. The copy put aside must equal
// the planted content byte for byte, bad line included.
TEST_F(SaveFileSafety, ABadLineCostsOnlyItselfAndTheDamagedFileIsKeptBeforeTheNextWrite) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"a flag line reads yes", saveText("yes", "17", "4")},
        {"a counter line reads abc", [] {
             std::string t = saveText("False", "17", "4");
             return t.replace(t.find("\n1\n17\n"), 3, "\nabc\n");
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        sd.resetToDefaults();
        writeFile(file, c.content);
        sd.Init();
        EXPECT_EQ(sd.winNum, 17) << "a good line after the bad one is kept";
        EXPECT_EQ(sd.realScore, 4);
        EXPECT_EQ(sd.str2, "tail");
        sd.updateScore(1);
        const auto now = lines(readFile(file));
        ASSERT_EQ(now.size(), 12u);
        EXPECT_EQ(now[5], "18");
        EXPECT_EQ(now[7], "5");
        EXPECT_EQ(now[11], "tail");
        EXPECT_EQ(readFile(dir / "dulcora_v2.txt.damaged"), c.content) << "what the player had is kept";
        sd.updateScore(1);  // only the first write keeps a copy
        EXPECT_FALSE(fs::exists(dir / "dulcora_v2.txt.damaged.2"));
    }
}

// When the plain .damaged name is taken, the copy moves on to .damaged.2. Both files must survive,
// since either may hold a player's progress.
TEST_F(SaveFileSafety, AnEarlierDamagedCopyIsNeverOverwritten) {
    writeFile(dir / "dulcora_v2.txt.damaged", "older");
    writeFile(file, saveText("True", "x", "1"));
    sd.Init();
    sd.Write();
    EXPECT_EQ(readFile(dir / "dulcora_v2.txt.damaged"), "older");
    EXPECT_EQ(readFile(dir / "dulcora_v2.txt.damaged.2"), saveText("True", "x", "1"));
}

// Whatever became of the damaged file, the progress after it reaches the disk.
TEST_F(SaveFileSafety, ADamagedFileThatCannotBeKeptAsideNeverStopsSaving) {
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* logged;          // the line about the old file
        std::function<void()> kept;  // what became of it
    };
    // The second case takes all 1000 names, the plain one and numbers 2 to 1000, after which the
    // search gives up and the save is replaced without a copy. A folder in the save's place is
    // moved aside with its contents.
    const Case cases[] = {
        {"a folder at the save's place",
         [&] {
             fs::create_directories(file / "inside");
             writeFile(file / "inside" / "note", "mine");
         },
         "kept as", [&] { EXPECT_EQ(readFile(dir / "dulcora_v2.txt.damaged" / "inside" / "note"), "mine"); }},
        {"every .damaged name taken",
         [&] {
             writeFile(file, saveText("True", "x", "1"));
             writeFile(dir / "dulcora_v2.txt.damaged", "older");
             for (int n = 2; n <= 1000; ++n) writeFile(dir / ("dulcora_v2.txt.damaged." + std::to_string(n)), "older");
         },
         "could not be kept aside", [&] { EXPECT_EQ(readFile(dir / "dulcora_v2.txt.damaged.1000"), "older"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        c.plant();
        sd.Init();
        sd.totalLevelNum = 35;
        sd.updateScore(1);
        // The second win shows that the message about the old file is not repeated. Neither
        // planted case yields a win count, so two wins from 0 store "2".
        sd.updateScore(1);
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(lines(readFile(file))[5], "2");
        EXPECT_EQ(logged(c.logged), 1u);
        EXPECT_EQ(logged("could not be written"), 0u);
        c.kept();
    }
}

// Renaming a new file over the link would replace the link itself and leave the real file
// outdated, so the target has to be resolved before writing. Two wins take the stored 4 to 6, and
// the note about the link appears once.
TEST_F(SaveFileSafety, ALinkedSaveIsWrittenThroughToTheFileItLeadsTo) {
    const fs::path elsewhere = dir / "synced";
    fs::create_directory(elsewhere);
    writeFile(elsewhere / "progress.txt", saveText("True", "4", "4"));
    fs::create_symlink(elsewhere / "progress.txt", file);
    sd.Init();
    EXPECT_EQ(sd.winNum, 4);
    sd.totalLevelNum = 35;
    sd.updateScore(1);
    sd.updateScore(1);
    EXPECT_TRUE(fs::is_symlink(file)) << "the link stays";
    EXPECT_EQ(lines(readFile(elsewhere / "progress.txt"))[5], "6");
    EXPECT_EQ(logged("is a link; progress is written to"), 1u);
    // Checked in the target's folder, where a leftover from writing through the link would lie.
    EXPECT_TRUE(temporariesIn(elsewhere).empty());
}

TEST_F(SaveFileSafety, CountsBeyondTheirRangeAreHeldNotStartedOver) {
    // win and score are the texts put in the file. winNum, realScore and day are what they must
    // become on load, before anything is counted.
    struct Case {
        const char* what;
        std::string win, score;
        int winNum, realScore, day;
        const char* logged;
    };
    // Out-of-range text is held at the nearest int limit, and negative wins then count as 0:
    // -99999999999 is first held at -2147483648, then gives 0 wins and day 1. The day is one more
    // than the wins, 41 for 40, except at INT_MAX, where it stays.
    const Case cases[] = {
        {"a negative day", "-7", "3", 0, 3, 1, "levels won counts as 0"},
        {"a score past the range", "40", "99999999999", 40, INT_MAX, 41, "is out of range; it is held at 2147483647"},
        {"wins past the range", "99999999999", "35", INT_MAX, 35, INT_MAX, "held at 2147483647"},
        {"wins below the range", "-99999999999", "0", 0, 0, 1, "held at -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sd.resetToDefaults();
        log.clear();
        writeFile(file, saveText("True", c.win, c.score));
        sd.Init();
        EXPECT_EQ(sd.winNum, c.winNum);
        EXPECT_EQ(sd.realScore, c.realScore);
        EXPECT_EQ(sd.dayNumber(), c.day);
        EXPECT_EQ(logged(c.logged), 1u);
        sd.updateScore(1);
        EXPECT_LE(sd.realScore, 35);
        // A loaded 3 must become at least 4, and a loaded 0 at least 1. For 35 or INT_MAX the
        // smaller value 34 is used, giving 35, the full table.
        EXPECT_GE(sd.realScore, std::min(c.realScore, 34) + 1) << "no progress is lost";  // no overflow at INT_MAX
    }
}

// Kept as -5, the score would move to -4 and the win would not show as a completed level. Loading
// turns it into 0, so one win stores "1".
TEST_F(SaveFileSafety, ANegativeScoreIsReadAsNoneSoTheFirstWinStoresOne) {
    writeFile(file, saveText("True", "9", "-5"));
    sd.Init();
    EXPECT_EQ(sd.realScore, 0);
    sd.totalLevelNum = 35;
    sd.updateScore(1);
    EXPECT_EQ(lines(readFile(file))[7], "1");
}

TEST_F(SaveFileSafety, TheDayNumberStopsAtTheTopOfTheRange) {
    struct Case {
        int winNum, day;
    };
    // INT_MAX - 1 is the last count that can still be raised by one; at INT_MAX the sum would
    // overflow, so the day stays there.
    for (const Case& c : {Case{0, 1}, Case{41, 42}, Case{INT_MAX - 1, INT_MAX}, Case{INT_MAX, INT_MAX}}) {
        sd.winNum = c.winNum;
        EXPECT_EQ(sd.dayNumber(), c.day) << c.winNum;
    }
}

TEST_F(SaveFileSafety, ThingsThatAreNotASaveFileAreRefusedAtOnceAndPlayGoesOn) {
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ, used in the pipe case, compiles only in a function
        // without a result. If it fails there, it leaves the lambda and not the test.
        std::function<void()> plant;
        const char* reason;
    };
    // The huge file begins with a valid save and is stretched to 200 * 1048576 = 209715200 bytes.
    // Its 3 wins must not be loaded, so the size has to be checked before the content is used.
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "not a regular file"},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"a huge file", [&] { writeFile(file, saveText("True", "3", "3")); fs::resize_file(file, 200u << 20); },
         "more than"},
        {"a folder", [&] { fs::create_directory(file); }, "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        c.plant();
        // Opening a pipe for reading waits for a writer, and /dev/zero has no end, so the kind of
        // file must be known before it is opened and read.
        sd.Init();  // a pipe would block here, a device would be read for ever
        EXPECT_EQ(logged("could not be read"), 1u);
        EXPECT_EQ(logged(c.reason), 1u);
        EXPECT_EQ(sd.winNum, 0);
        EXPECT_EQ(sd.totalLevelNum, static_cast<int>(dulcora::builtInLevelCodes().size()));
    }
}

TEST_F(SaveFileSafety, TheTemporaryFileIsMadeAfreshAndNeverFollowsALink) {
    sd.Init();
    const fs::path victim = dir / "victim.txt";
    writeFile(victim, "precious");
    // Links at the names the next writes of this process will take.
    const std::string taken = dulcora::temporaryFor(file.string());
    // The name ends in a running number, and asking for one uses it up. If the name ends in ".2",
    // the prefix stops after that last dot, the next number is 3, and links are planted at 3 to 6.
    const std::string prefix = taken.substr(0, taken.rfind('.') + 1);
    const unsigned long next = std::stoul(taken.substr(prefix.size())) + 1;
    for (unsigned long n = next; n < next + 4; ++n) fs::create_symlink(victim, prefix + std::to_string(n));
    sd.updateScore(1);
    sd.updateScore(1);
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_EQ(lines(readFile(file))[5], "2");
    // If a planted link had served as the temporary file, the rename would have put that link in
    // the save's place.
    EXPECT_FALSE(fs::is_symlink(file));
    // Shows that the planted link really was in the way: had the predicted name been wrong, the
    // link would still be here. symlink_status looks at the link itself and does not follow it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(prefix + std::to_string(next))));
}

TEST_F(SaveFileSafety, EachWriteHasATemporaryOfItsOwn) {
    const std::string a = dulcora::temporaryFor(file.string()), b = dulcora::temporaryFor(file.string());
    EXPECT_NE(a, b);
    // The process number in the name separates two running games, and the counter after it
    // separates two writes of one game.
    const std::string own = file.string() + ".tmp." + std::to_string(::getpid()) + ".";
    EXPECT_EQ(a.compare(0, own.size(), own), 0) << a;
}

TEST_F(SaveFileSafety, AStartRemovesOnlyTemporariesNoRunningProcessHolds) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page is one process: every temporary it finds at its start is stale";
#endif
    // A process that has ended, for a number no process has now.
    const pid_t gone = ::fork();
    // _exit skips the exit handlers and stream buffers copied from the parent, so the child
    // neither repeats test output nor runs its clean-up.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string base = file.string() + ".tmp";
    // A child that has ended keeps its process number until it is waited for, so the wait above is
    // needed before this name can count as stale.
    const std::string stale = base + "." + std::to_string(gone) + ".3";
    // The parent process is still running and is not this one, so its temporary must be left alone
    // even though this process did not make it.
    const std::string live = base + "." + std::to_string(::getppid()) + ".1";  // a running process's
    writeFile(file, saveText("True", "6", "6"));
    writeFile(base, kWarning + "\nhalf a fi");  // the one name older versions used
    writeFile(stale, kWarning + "\nhalf");
    writeFile(live, kWarning + "\nbeing written");
    sd.Init();
    EXPECT_FALSE(fs::exists(base));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(readFile(live), kWarning + "\nbeing written");
    EXPECT_EQ(sd.winNum, 6);
}

// Init and the three wins each try to write and fail, which makes four attempts but one log line.
// The wins keep counting in memory.
TEST_F(SaveFileSafety, AFailingWriteIsSaidOnceAndProgressStaysInMemory) {
    sd.setDataFolder((dir / "gone").string());
    sd.resetToDefaults();
    sd.Init();
    sd.totalLevelNum = 35;
    for (int k = 0; k < 3; ++k) sd.updateScore(1);
    EXPECT_EQ(sd.winNum, 3);
    EXPECT_EQ(logged("could not be written"), 1u);
}

TEST_F(SaveFileSafety, AtTheTopOfTheRangeTheDayLabelAndTheLevelEventsStayPositive) {
    // A player with every day of the range behind them: the campaign is done, so
    // a random level opens; its label, its start and its restart all say the top day.
    const std::string campaign = std::to_string(dulcora::builtInLevelCodes().size());
    writeFile(file, kWarning + "\nplayer\nTrue\nTrue\n0\n2147483647\n0\n" + campaign + "\n0\n0\n0\ntail\n");
    // Declared before the driver, whose callback holds a reference to it, so it outlives the
    // driver.
    std::vector<std::string> events;
    dulcora::SimOptions o;
    o.dataDir = dir.string();
    dulcora::SimDriver sim(o, [&](const std::string& kind, const std::string& line) {
        if (kind == "event") events.push_back(line);
    });
    // Gives the simulation time to open the level, so its start event and day label exist before
    // the restart key is pressed.
    sim.wait(0.3);
    ASSERT_NE(sim.manager(), nullptr);
    EXPECT_EQ(sim.dayLabel(), "天 2147483647");
    sim.key("R");
    sim.wait(0.1);
    size_t starts = 0, restarts = 0;
    for (const std::string& e : events) {
        // This is the value INT_MAX would usually wrap to if one were added to it, so its presence
        // would mean a day was computed without the limit.
        EXPECT_EQ(e.find("-2147483648"), std::string::npos) << e;
        starts += e.find("\"levelStart\",\"level\":2147483647") != std::string::npos;
        restarts += e.find("\"levelRestart\",\"level\":2147483647") != std::string::npos;
        if (e.find("\"stage\"") != std::string::npos) {
            EXPECT_NE(e.find("level2147483647"), std::string::npos) << e;
        }
    }
    EXPECT_EQ(starts, 1u);
    EXPECT_EQ(restarts, 1u);
}
