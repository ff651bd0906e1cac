// The campaign soak: the whole app played from an empty data folder, through the
// menu and its next button, day after day, by players that win along the
// solver's line, restart, lose and quit at random, each in a process of its own
// that is now and then killed outright. After every level the player holds the
// save file against what it won; after every process the soak holds it against
// every win reported, so a lost or rolled-back win shows at once.
#include "CampaignSoak.h"

#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Random.h"
#include "host/LineReplay.h"
#include "host/SimDriver.h"
#include "progress/FolderLock.h"

namespace dulcora {
namespace {

namespace fs = std::filesystem;

constexpr int kCampaign = 35;

struct SaveOnDisk {
    bool whole = false;
    int wins = 0, score = 0;
};

// The file as another program would read it; a missing file is a new player.
SaveOnDisk readSave(const fs::path& folder) {
    SaveOnDisk s;
    std::ifstream in(folder / "dulcora_v2.txt", std::ios::binary);
    if (!in) {
        s.whole = true;
        return s;
    }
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
    s.whole = l.empty() && lines.size() == 12;
    if (s.whole) {
        s.wins = std::atoi(lines[5].c_str());
        s.score = std::atoi(lines[7].c_str());
    }
    return s;
}

// One player process: tells the soak what happens on `report`, one line each.
class Player {
public:
    Player(const fs::path& folder, uint64_t seed, int report) : folder_(folder), report_(report), random_(seed) {
        SimOptions o;
        o.dataDir = folder.string();
        o.seed = seed;
        sim_ = std::make_unique<SimDriver>(o);
    }

    [[noreturn]] void play(int levels, int quitPercent) {
        const SaveOnDisk start = readSave(folder_);
        expected_ = start.wins;
        if (sim_->session().progress.winNum != expected_)
            fail("the game started with " + std::to_string(sim_->session().progress.winNum) + " wins, the file holds " +
                 std::to_string(expected_));
        for (int n = 0; n < levels; ++n) {
            if (!waitForLevel()) fail("no level screen on day " + std::to_string(expected_ + 1));
            say("S");
            if (random_.range(0, 100) < quitPercent) break;  // quits mid-level
            const int roll = random_.range(0, 100);
            if (roll < 80) {
                win();
            } else if (roll < 90) {
                restart(false);
            } else {
                restart(true);
            }
        }
        say("M " + std::to_string(sim_->session().log.lines().size()) + " " +
            std::to_string(sim_->session().log.written()));
        say("Q");
        std::_Exit(0);
    }

private:
    void say(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(report_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(4);
    }
    [[noreturn]] void fail(const std::string& why) {
        say("F " + why);
        std::_Exit(1);
    }

    bool waitForScreen(const std::string& name, double seconds) {
        const double until = sim_->game().time() + seconds;
        while (sim_->screen() != name && sim_->game().time() < until) sim_->frames(1);
        return sim_->screen() == name;
    }
    bool waitForLevel() {
        if (!waitForScreen("game", 1.0)) return false;
        sim_->frames(1);
        return sim_->manager() && sim_->setupError().empty();
    }

    void win() {
        const saveData& p = sim_->session().progress;
        const std::string code = p.levelCodes.at(static_cast<std::size_t>(p.targetLevel));
        const std::string label = "day " + std::to_string(expected_ + 1);
        const Replay r = playToWin(*sim_, code, label);
        if (!r.won) fail(r.failure);
        won(label);
    }

    // The level is won: the file says so at once, the menu follows, and its next button opens the next day.
    void won(const std::string& label) {
        ++expected_;
        const SaveOnDisk s = readSave(folder_);
        if (!s.whole || s.wins != expected_ || s.score != std::min(expected_, kCampaign))
            fail("after " + label + " the save file holds " + (s.whole ? std::to_string(s.wins) : "a broken file") +
                 " wins, " + std::to_string(s.score) + " completed, not " + std::to_string(expected_));
        say("W " + std::to_string(expected_));
        if (!waitForScreen("_menu", 2.5)) fail("no menu after " + label);
        const double until = sim_->game().time() + 3;
        while (!sim_->button("next"))
            if (sim_->game().time() >= until) fail("the menu shows no next button after " + label);
    }

    // A restart, after a few moves of a line when `moved` (the player gave up).
    void restart(bool moved) {
        if (moved) {
            const int taps = random_.range(1, 6);
            for (int t = 0; t < taps; ++t) {
                sim_->tap(random_.range(0, 4), random_.range(0, 6));
                sim_->frames(random_.range(0, 40));
            }
        }
        if (sim_->levelFinished()) {
            won("day " + std::to_string(expected_ + 1) + " (won by chance)");
            return;
        }
        sim_->key("R");
        sim_->frames(2);
        if (readSave(folder_).wins != expected_) fail("a restart changed the wins on file");
        say("L");
    }

    fs::path folder_;
    int report_;
    eng::Pcg32 random_;
    std::unique_ptr<SimDriver> sim_;
    int expected_ = 0;
};

[[noreturn]] void runPlayer(const fs::path& folder, uint64_t seed, int levels, int quitPercent, int report) {
    // As the runner and the desktop game do: the folder is this process's alone.
    FolderLock lock(folder.string());
    if (lock.status() != FolderLock::held) {
        const std::string text = "F " + lock.problem() + "\n";
        (void)!::write(report, text.data(), text.size());
        std::_Exit(1);
    }
    Player(folder, seed, report).play(levels, quitPercent);
}

long childrenPeakKiB() {
    struct rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss;
}

}  // namespace

int campaignSoak(const CampaignSoakOptions& o) {
    const long levels = o.levels;
    const uint64_t seed = o.seed;
    const std::string& keepFolder = o.folder;
    std::string pattern = (fs::temp_directory_path() / "dulcora-campaign-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::cerr << "dulcora-soak: no temporary folder\n";
        return 2;
    }
    const fs::path folder = keepFolder.empty() ? fs::path(pattern) : fs::path(keepFolder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    eng::Pcg32 r(seed);
    long played = 0, kills = 0, processes = 0, restarts = 0, lostWins = 0;
    std::size_t heldLines = 0;
    unsigned long long written = 0;
    int confirmed = 0;  // wins every player reported saved
    const auto began = std::chrono::steady_clock::now();
    int status = 0;
    while (played < levels && status == 0) {
        const int plan = r.range(1, o.perProcess + 1);
        const bool kill = r.range(0, 100) < o.killPercent;
        const int killAfter = r.range(1, plan + 1);  // the level started at which it is killed
        int report[2];
        if (::pipe(report) != 0) return 2;
        const uint64_t playerSeed = (seed << 20) ^ static_cast<uint64_t>(processes);
        const pid_t pid = ::fork();
        if (pid < 0) return 2;
        if (pid == 0) {
            ::close(report[0]);
            runPlayer(folder, playerSeed, plan, o.quitPercent, report[1]);
        }
        ++processes;
        ::close(report[1]);
        std::string pending, failure;
        int started = 0;
        bool killed = false;
        while (true) {
            pollfd p{report[0], POLLIN, 0};
            if (::poll(&p, 1, 60000) != 1) {
                failure = "a player went silent for a minute";
                ::kill(pid, SIGKILL);
                break;
            }
            char buffer[512];
            const ssize_t n = ::read(report[0], buffer, sizeof buffer);
            if (n <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::string line = pending.substr(0, end);
                if (line == "S") {
                    ++started;
                    ++played;
                    if (kill && started == killAfter && !killed) {
                        // Anywhere in the level: mid-move, mid-save, on the way to the menu.
                        std::this_thread::sleep_for(std::chrono::microseconds(r.range(0, 4000)));
                        ::kill(pid, SIGKILL);
                        killed = true;
                    }
                } else if (line[0] == 'W') {
                    confirmed = std::atoi(line.c_str() + 2);
                } else if (line == "L") {
                    ++restarts;
                } else if (line[0] == 'M') {
                    std::size_t held = 0;
                    unsigned long long all = 0;
                    if (std::sscanf(line.c_str() + 2, "%zu %llu", &held, &all) == 2) {
                        heldLines = std::max(heldLines, held);
                        written = std::max(written, all);
                    }
                } else if (line[0] == 'F') {
                    failure = line.substr(2);
                }
            }
        }
        ::close(report[0]);
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        kills += killed && WIFSIGNALED(wstatus);
        const bool exitedWell = WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
        if (failure.empty() && !exitedWell && !(killed && WIFSIGNALED(wstatus)))
            failure = "a player ended with status " + std::to_string(wstatus);
        const SaveOnDisk s = readSave(folder);
        // A kill may land after a win is saved and before it is reported: one more is fine, one less is lost.
        if (failure.empty() && !s.whole) failure = "the save file is broken";
        if (failure.empty() && s.wins < confirmed) {
            ++lostWins;
            failure = "the save file holds " + std::to_string(s.wins) + " wins, " + std::to_string(confirmed) +
                      " were saved";
        }
        if (failure.empty() && s.wins > confirmed + (killed ? 1 : 0))
            failure = "the save file holds " + std::to_string(s.wins) + " wins, only " + std::to_string(confirmed) +
                      " were won";
        if (!failure.empty()) {
            std::cerr << "dulcora-soak: campaign (seed " << seed << "), process " << processes << ": " << failure
                      << "\n  data folder kept: " << folder << "\n";
            status = 1;
            break;
        }
        confirmed = s.wins;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "dulcora-soak: campaign: " << played << " levels in " << processes << " processes, " << confirmed
              << " wins on file, " << restarts << " restarts, " << kills << " kills, " << lostWins
              << " lost wins; the log held at most " << heldLines << " lines of " << written << " written, a player's memory peaked at " << childrenPeakKiB()
              << " KiB; "
              << static_cast<long>(seconds) << " s\n";
    if (status == 0 && keepFolder.empty()) fs::remove_all(folder, ec);
    return status;
}

}  // namespace dulcora
