// One writer per data folder. Copies of the game started together on one folder
// never roll each other's progress back: one plays, the others are refused at
// once; a reader of the save never sees less than a whole file; and a game
// starting beside a running one never takes the running one's temporary away.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "progress/FolderLock.h"
#include "progress/saveData.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using dulcora::FolderLock;
using dulcora::saveData;

namespace {

constexpr int kRefused = 3;

using Folder = ScratchFolder;

// A copy of the game as the desktop game and the runner start one: the lock
// first, then the save; `wins` levels won, each saved. Exits kRefused when
// another copy holds the folder, 1 when a save failed, else 0.
[[noreturn]] void playCopy(const fs::path& folder, int wins) {
    FolderLock lock(folder.string());
    if (lock.status() == FolderLock::inUse) ::_exit(kRefused);
    eng::Log log;
    saveData sd(log);
    sd.setDataFolder(folder.string());
    sd.resetToDefaults();
    sd.Init();
    for (int k = 0; k < wins; ++k) sd.updateScore(1);
    for (const std::string& l : log.lines())
        if (l.find("could not") != std::string::npos) ::_exit(1);
    ::_exit(0);
}

// A game that starts on a folder another one holds, as the runner's
// --read-only does: it reads the save and writes nothing.
[[noreturn]] void startReadOnly(const fs::path& folder) {
    FolderLock lock(folder.string());
    eng::Log log;
    saveData sd(log);
    sd.setDataFolder(folder.string());
    if (lock.status() == FolderLock::inUse) sd.useReadOnly();
    sd.resetToDefaults();
    sd.Init();
    ::_exit(lock.status() == FolderLock::inUse ? kRefused : 0);
}

// What a game starting on the folder now reads as won.
int winsOnFile(const fs::path& folder) {
    eng::Log log;
    saveData sd(log);
    sd.setDataFolder(folder.string());
    sd.useReadOnly();
    sd.resetToDefaults();
    sd.Init();
    return sd.winNum;
}

int statusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the save over and over while writers run: every read must be a whole
// 12-line file, and the wins on it must never go down. It reads in a process of its own.
// A process, not a thread: the tests fork copies of the game all the while, and
// a child forked beside a running thread can inherit a lock that thread held
// (the allocator's), which hangs the child.
class Reader {
public:
    explicit Reader(fs::path file) {
        int stop[2], result[2];
        if (::pipe(stop) != 0 || ::pipe(result) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(stop[1]);
            ::close(result[0]);
            run(file, stop[0], result[1]);
        }
        ::close(stop[0]);
        ::close(result[1]);
        stop_ = stop[1];
        result_ = result[0];
    }
    ~Reader() { stop(); }
    void stop() {
        if (pid_ <= 0) return;
        ::close(stop_);  // the reader sees the end of its pipe and reports
        long counts[3] = {0, 0, 0};
        if (::read(result_, counts, sizeof counts) == static_cast<ssize_t>(sizeof counts)) {
            reads = counts[0];
            shortReads = counts[1];
            backwards = counts[2];
        }
        ::close(result_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    long reads = 0, shortReads = 0, backwards = 0;

private:
    [[noreturn]] static void run(const fs::path& file, int stop, int result) {
        long counts[3] = {0, 0, 0};  // reads, short reads, a day count going backwards
        int last = 0;
        pollfd told{stop, POLLIN, 0};
        while (::poll(&told, 1, 0) == 0) {
            if (!fs::exists(file)) continue;
            const std::string text = readFile(file);
            ++counts[0];
            int lines = 0;
            for (char c : text) lines += c == '\n';
            if (lines != 12 || text.back() != '\n') {
                ++counts[1];
                continue;
            }
            std::size_t at = 0;
            for (int n = 0; n < 5; ++n) at = text.find('\n', at) + 1;
            const int wins = std::atoi(text.c_str() + at);
            counts[2] += wins < last;
            last = wins;
        }
        (void)!::write(result, counts, sizeof counts);
        ::_exit(0);
    }
    pid_t pid_ = -1;
    int stop_ = -1, result_ = -1;
};

}  // namespace

TEST(FolderLockTest, ASecondHolderOfTheSameFolderIsToldItIsInUse) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's file system has no locks; its tabs take turns through web/tabs.js";
#endif
    Folder dir("dulcora-lock");
    FolderLock first(dir.path.string());
    ASSERT_EQ(first.status(), FolderLock::held) << first.problem();
    FolderLock second(dir.path.string());
    EXPECT_EQ(second.status(), FolderLock::inUse);
    EXPECT_NE(second.problem().find(dir.path.string()), std::string::npos) << second.problem();
    EXPECT_NE(second.problem().find("in use by another copy of the game"), std::string::npos);
}

TEST(FolderLockTest, TheLockGoesWithItsHolder) {
    Folder dir("dulcora-lock");
    { FolderLock first(dir.path.string()); }
    FolderLock again(dir.path.string());
    EXPECT_EQ(again.status(), FolderLock::held);
}

TEST(FolderLockTest, TwoCopiesStartedTogetherKeepEveryWinOfTheOneThatPlays) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page is one process; its tabs take turns in the page itself";
#endif
    Folder dir("dulcora-lock");
    const fs::path file = dir.path / "dulcora_v2.txt";
    std::mt19937 draw(20261225);
    Reader reader(file);
    int won = 0, refused = 0, rounds = 0;
    for (; rounds < 60; ++rounds) {
        const int winsA = std::uniform_int_distribution<int>(1, 40)(draw);
        const int winsB = std::uniform_int_distribution<int>(1, 40)(draw);
        const pid_t a = ::fork();
        if (a == 0) playCopy(dir.path, winsA);
        const pid_t b = ::fork();
        if (b == 0) playCopy(dir.path, winsB);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        const int sa = statusOf(a), sb = statusOf(b);
        ASSERT_TRUE(sa == 0 || sa == kRefused) << sa;
        ASSERT_TRUE(sb == 0 || sb == kRefused) << sb;
        won += (sa == 0 ? winsA : 0) + (sb == 0 ? winsB : 0);
        refused += (sa == kRefused) + (sb == kRefused);
    }
    reader.stop();
    const int onFile = winsOnFile(dir.path);
    std::cout << "two writers: " << rounds << " rounds, " << won << " wins kept of those played, " << refused
              << " copies refused; " << reader.reads << " reads, " << reader.shortReads << " short\n";
    EXPECT_EQ(onFile, won) << "every win of a copy that played is on the file";
    EXPECT_EQ(reader.shortReads, 0);
    EXPECT_EQ(reader.backwards, 0);
    EXPECT_GT(reader.reads, 0);
    EXPECT_TRUE(temporariesIn(dir.path).empty());
}

TEST(FolderLockTest, GamesStartingBesideARunningOneNeverTakeItsTemporaries) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page is one process";
#endif
    Folder dir("dulcora-lock");
    const fs::path file = dir.path / "dulcora_v2.txt";
    constexpr int kWins = 3000;
    Reader reader(file);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // Holds the folder before the others start.
        FolderLock lock(dir.path.string());
        const char one = 1;
        (void)!::write(go[1], &one, 1);
        eng::Log log;
        saveData sd(log);
        sd.setDataFolder(dir.path.string());
        sd.resetToDefaults();
        sd.Init();
        for (int k = 0; k < kWins; ++k) sd.updateScore(1);
        bool failed = false;
        for (const std::string& l : log.lines()) failed = failed || l.find("could not") != std::string::npos;
        ::_exit(lock.status() == FolderLock::held && !failed ? 0 : 1);
    }
    char one = 0;
    ASSERT_EQ(::read(go[0], &one, 1), 1);
    int starts = 0, refused = 0;
    while (true) {
        int status = 0;
        if (::waitpid(writer, &status, WNOHANG) == writer) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of the running game failed";
            break;
        }
        const pid_t starter = ::fork();
        if (starter == 0) startReadOnly(dir.path);
        ASSERT_GT(starter, 0);
        refused += statusOf(starter) == kRefused;
        ++starts;
    }
    reader.stop();
    ::close(go[0]);
    ::close(go[1]);
    const int onFile = winsOnFile(dir.path);
    std::cout << "one writer: " << kWins << " wins, " << starts << " games started beside it (" << refused
              << " found it running); " << reader.reads << " reads, " << reader.shortReads << " short\n";
    EXPECT_EQ(onFile, kWins);
    EXPECT_GT(refused, 0) << "the starts should land while the writer runs";
    EXPECT_EQ(reader.shortReads, 0);
    EXPECT_EQ(reader.backwards, 0);
}
