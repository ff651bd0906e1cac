// The save file against the worst the machine can do: a process that keeps
// saving is killed at random moments, again and again, and the file is always a
// whole 12-line file with the old or the new values; a data folder that cannot
// be written (read-only, or full) leaves the game playing with its progress in
// memory and one clear line in the log.
#include <gtest/gtest.h>

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "host/SimDriver.h"
#include "progress/saveData.h"

namespace fs = std::filesystem;
using dulcora::saveData;

namespace {

const std::string kWarning = "*** WARNING: DO NOT MODIFY THIS FILE, OR YOU MAY BREAK THE GAME ***";

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "dulcora-kill-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    fs::path path;
};

std::vector<std::string> fileLines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    std::string l;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(l);
            l.clear();
        } else {
            l += c;
        }
    }
    if (!l.empty()) lines.push_back(l + "<no line end>");
    return lines;
}

// Every counter of one save holds the same number, so a file mixing two saves shows.
// Once its first save is whole it says so on `ready`, so the kills that follow
// land while saves are going on, however busy the machine is.
[[noreturn]] void keepSaving(const fs::path& folder, int ready) {
    eng::Log log;
    saveData sd(log);
    sd.setDataFolder(folder.string());
    sd.resetToDefaults();
    sd.Init();
    for (int k = sd.winNum + 1;; ++k) {
        sd.language = sd.winNum = sd.loseNum = sd.realScore = sd.tieNum = sd.var0 = sd.var1 = k;
        sd.playerString = "player " + std::to_string(k);
        sd.musicEnabled = k % 2 == 0;
        sd.Write();
        if (ready >= 0) {
            const char one = 1;
            (void)!::write(ready, &one, 1);
            ::close(ready);
            ready = -1;
        }
    }
}

// Runs `body` in a child process; its exit status, or -1 when it did not exit.
int inChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SaveKill, AKilledSaveLeavesAWholeFileWithTheOldOrTheNewValues) {
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const fs::path file = dir.path / "dulcora_v2.txt";
    std::mt19937 draw(20261223);
    constexpr int kKills = 300;
    int last = 0, damaged = 0, progressed = 0;
    for (int n = 0; n < kKills; ++n) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            keepSaving(dir.path, ready[1]);
        }
        ::close(ready[1]);
        // Every few kills strike before the first save is whole; the rest anywhere
        // in the stream of saves that follows it.
        if (n % 5 != 0) {
            pollfd wait{ready[0], POLLIN, 0};
            ASSERT_EQ(::poll(&wait, 1, 10000), 1) << "the saving process never finished its first save";
        }
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(draw)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!fs::exists(file)) continue;  // killed before its first save
        const std::vector<std::string> lines = fileLines(file);
        bool whole = lines.size() == 12 && lines[0] == kWarning && (lines[2] == "True" || lines[2] == "False");
        int k = -1;
        if (whole) {
            k = std::stoi(lines[5]);
            for (int i : {4, 5, 6, 7, 8, 9, 10}) whole = whole && lines[static_cast<size_t>(i)] == std::to_string(k);
            // Save 0 is the file made from the initial values at the first start.
            const std::string player = k == 0 ? std::string(200, '0') : "player " + std::to_string(k);
            whole = whole && lines[1] == player && lines[11] == std::string(200, '0') &&
                    lines[2] == (k % 2 == 0 ? "True" : "False");
        }
        if (!whole || k < last) {
            ++damaged;
            ADD_FAILURE() << "kill " << n << " left a damaged or older file (" << lines.size() << " lines, counter "
                          << k << " after " << last << ")";
            break;
        }
        progressed += k > last;
        last = k;
    }
    std::cout << "save kill test: " << kKills << " kills, " << damaged << " damaged files, " << progressed
              << " of them mid-run, last save " << last << "\n";
    EXPECT_EQ(damaged, 0);
    // Four kills in five come after a whole save of their process, so each of those found a newer file.
    EXPECT_GE(progressed, kKills * 4 / 5) << "the kills should land while saves are going on";
}

TEST(SaveKill, AFolderThatCannotBeWrittenKeepsTheGameGoingWithProgressInMemory) {
    struct Case {
        const char* what;
        // Run in the child before the game starts; false when this machine cannot arrange it.
        std::function<bool(const fs::path&)> arrange;
    };
    const Case cases[] = {
        {"read-only",
         [](const fs::path& folder) {
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             // The superuser writes anywhere; in a user namespace of its own it is nobody.
             if (::geteuid() == 0 && ::unshare(CLONE_NEWUSER) != 0) return false;
             return ::access(folder.c_str(), W_OK) != 0;
         }},
        {"full",
         [](const fs::path&) {
             // Files may not grow past 64 bytes: every write fails as on a full disk.
             ::signal(SIGXFSZ, SIG_IGN);
             struct rlimit limit {64, 64};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const fs::path data = dir.path / "data";
        fs::create_directories(data);
        const int status = inChild([&] {
            if (!c.arrange(data)) return 3;
            dulcora::SimOptions o;
            o.dataDir = data.string();
            dulcora::SimDriver sim(o);
            sim.wait(0.2);
            if (!sim.manager()) return 10;
            // Day 1: the cake on (1, 1) beside the 240 on (1, 4) fills it.
            sim.tap(1, 1);
            sim.press(2, 4);
            sim.release(2, 4);
            sim.wait(3);
            if (!sim.levelFinished()) return 11;
            sim.wait(3.5);
            sim.button("next");
            sim.wait(0.3);
            const saveData& sd = sim.session().progress;
            if (sd.winNum != 1 || sd.realScore != 1 || !sim.manager()) return 12;  // day 2 is on, from memory
            int saveLines = 0;
            for (const std::string& l : sim.session().log.lines())
                saveLines += l.find("save file") != std::string::npos;
            if (saveLines != 1) return 13;
            for (const std::string& l : sim.session().log.lines())
                if (l.find("save file") != std::string::npos && l.find("could not be written") == std::string::npos)
                    return 14;
            return fs::exists(data / "dulcora_v2.txt") ? 15 : 0;
        });
        if (status == 3) {
            std::cout << "save kill test: a " << c.what << " folder cannot be arranged here; case left out\n";
            continue;
        }
        EXPECT_EQ(status, 0) << "10: no level, 11: not won, 12: progress lost, 13: not one save line, "
                                "14: another save line, 15: a file was written";
    }
}
