// dulcora-soak: plays many levels with a random, impatient player and checks the
// board after every frame; a move made on a board at rest is also played on the
// rules' board, and the game must come to rest on the same board. On the first
// broken rule it stops with status 1 and prints a runner script that replays the
// level up to that frame.
//
//   dulcora-soak [--levels N] [--seed S] [--every K]
//   dulcora-soak --campaign [--levels N] [--seed S] [--kill-percent P] [--quit-percent P] [--per-process N] [--data-dir DIR]
//
// Levels are the built-in ones and random valid codes, in tap and drag input.
// The player taps, drags, holds, releases, restarts and waits, mostly for a few
// frames only, so that input keeps arriving while slices fly and cakes travel.
// With --campaign it plays whole campaigns through the app instead (CampaignSoak.cpp).
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CampaignSoak.h"
#include "cake/Cake.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "host/LineReplay.h"
#include "host/SimDriver.h"
#include "level/LevelControl.h"
#include "level/LevelCode.h"
#include "level/LevelTable.h"
#include "merge/MergeQueue.h"
#include "orders/OrderList.h"

using namespace dulcora;

namespace {

constexpr int kW = rules::kBoardWidth;
constexpr int kH = rules::kBoardHeight;

// A code that follows every rule: distinct cells, whole slices, plates of at
// most 360, and every type a whole number of cakes.
std::string randomCode(eng::Pcg32& r) {
    const int cakes = r.range(2, 17);
    std::vector<int> cells(kW * kH);
    for (int i = 0; i < kW * kH; ++i) cells[static_cast<size_t>(i)] = i;
    for (int i = 0; i < cakes; ++i) std::swap(cells[static_cast<size_t>(i)], cells[static_cast<size_t>(r.range(i, kW * kH))]);
    std::vector<CakeEntry> out(static_cast<size_t>(cakes));
    for (int i = 0; i < cakes; ++i) {
        out[static_cast<size_t>(i)].x = cells[static_cast<size_t>(i)] % kW;
        out[static_cast<size_t>(i)].y = cells[static_cast<size_t>(i)] / kW;
        out[static_cast<size_t>(i)].rotation = static_cast<float>(r.range(-2, 6) * 60);
    }
    // Room for the slices: whole cakes of random types, never more than the plates hold.
    int room = cakes * 6;
    const int wholeCakes = r.range(1, std::max(2, std::min(cakes, 6)));
    for (int n = 0; n < wholeCakes && room >= 6; ++n) {
        const size_t type = static_cast<size_t>(r.range(0, 6));
        for (int s = 0; s < 6; ++s) {
            CakeEntry* c = nullptr;
            do {
                c = &out[static_cast<size_t>(r.range(0, cakes))];
            } while (c->degrees[0] + c->degrees[1] + c->degrees[2] + c->degrees[3] + c->degrees[4] + c->degrees[5] >=
                     360);
            c->degrees[type] += 60;
            --room;
        }
    }
    return writeLevelCode(out);
}

// The script that replays what was done, for the runner.
struct Script {
    std::vector<std::string> lines;
    void add(const std::string& l) {
        // Runs of frames are written as one line.
        if (l.rfind("frames ", 0) == 0 && !lines.empty() && lines.back().rfind("frames ", 0) == 0) {
            const int n = std::stoi(lines.back().substr(7)) + std::stoi(l.substr(7));
            lines.back() = "frames " + std::to_string(n);
            return;
        }
        lines.push_back(l);
    }
};

// Moves whose board at rest was held against the rules' board.
uint64_t movesHeldToTheRules = 0;

struct Violation {
    std::string what;
};

long residentKiB() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class Level {
public:
    Level(std::string code, uint64_t seed, bool drag) : code_(std::move(code)), seed_(seed), drag_(drag) {
        SimOptions o;
        o.level = code_;
        o.seed = seed_;
        o.drag = drag_;
        sim_ = std::make_unique<SimDriver>(o);
        sim_->game().onScreenLoaded = [this](eng::Scene& s) {
            ++loads_;
            if (s.name() != "game") left_ = true;
        };
        beginScreen();
    }

    bool over() const { return left_; }
    uint64_t frames() const { return frames_; }

    void tap(int x, int y) { act("tap", x, y, [&] { sim_->tap(x, y); }, 2); }
    void press(int x, int y) { act("press", x, y, [&] { sim_->press(x, y); }, 1); }
    void move(int x, int y) { act("move", x, y, [&] { sim_->move(x, y); }, 1); }
    void release(int x, int y) { act("release", x, y, [&] { sim_->release(x, y); }, 1); }
    void restart() {
        script_.add("key R");
        sim_->key("R");
        afterFrames(1);
    }
    void wait(int n) {
        for (int i = 0; i < n && !left_; ++i) {
            script_.add("frames 1");
            sim_->frames(1);
            afterFrames(1);
        }
    }

    LevelControl* gm() const { return sim_->manager(); }

    std::string replay(const std::string& why) const {
        std::ostringstream s;
        s << "# dulcora-soak: " << why << "\n";
        s << "#> args: --level \"" << code_ << "\" --seed " << seed_ << (drag_ ? " --drag" : "") << "\n";
        for (const std::string& l : script_.lines) s << l << "\n";
        s << "code\nstate\n";
        return s.str();
    }

private:
    template <typename F>
    void act(const char* cmd, int x, int y, F&& f, int stepped) {
        script_.add(std::string(cmd) + " " + std::to_string(x) + " " + std::to_string(y));
        // A move made on a board at rest is played on the rules' board too; any
        // other input before the board is at rest again leaves it unchecked.
        LevelControl* g = gm();
        std::optional<rules::Board> before;
        rules::ProposalLog log;
        if (g && !g->levelFinished && boardAtRest(*g, true)) {
            before = g->rulesBoard();
            log = g->mergeQueue().proposals();
        }
        expected_.reset();
        f();
        if (before && gm() == g && !g->levelFinished) expectMove(*before, log, g->rulesBoard());
        afterFrames(stepped);
    }

    // The one cake that changed cells, played by the rules as the input did:
    // tap and target in tap input, a drop in drag input.
    void expectMove(rules::Board model, rules::ProposalLog& log, const rules::Board& now) {
        int moved = -1, from = -1, to = -1;
        for (int c = 0; c < rules::kCells; ++c) {
            const int token = model.cells[static_cast<size_t>(c)].token;
            if (token < 0) continue;
            int there = -1;
            for (int d = 0; d < rules::kCells; ++d)
                if (now.cells[static_cast<size_t>(d)].token == token) there = d;
            if (there < 0) return;  // it left the board meanwhile
            if (there == c) continue;
            if (moved >= 0) return;
            moved = token;
            from = c;
            to = there;
        }
        if (moved < 0) return;
        const int fx = from % rules::kBoardWidth, fy = from / rules::kBoardWidth;
        const int tx = to % rules::kBoardWidth, ty = to / rules::kBoardWidth;
        model.at(fx, fy).state = rules::State::idle;  // put down as it sets off
        if (drag_)
            rules::playDrop(model, fx, fy, tx, ty, log);
        else
            rules::playMove(model, fx, fy, tx, ty, log);
        expected_ = model;
        expectedAfter_ = "(" + std::to_string(fx) + ", " + std::to_string(fy) + ") -> (" + std::to_string(tx) + ", " +
                         std::to_string(ty) + ")";
    }

    void beginScreen() {
        LevelControl* g = gm();
        if (!g) return;
        start_ = totals(*g);
        expected_.reset();
        delivered_.clear();
        for (Cake* c : g->cakes())
            if (c->situation == Cake::delivered) delivered_.insert(c);
        const size_t objects = sim_->game().scene()->allObjects().size();
        // Every load of the same level builds the same screen: a bigger one means
        // something of an earlier screen lived on.
        if (objectsAtStart_ == 0) objectsAtStart_ = objects;
        else if (objects != objectsAtStart_)
            fail("the screen holds " + std::to_string(objects) + " objects after a reload, " +
                 std::to_string(objectsAtStart_) + " after the first load");
        seenLoads_ = loads_;
    }

    static std::array<float, 6> totals(LevelControl& g) {
        std::array<float, 6> t{};
        for (Cake* c : g.cakes())
            for (size_t k = 0; k < 6 && k < c->pieList.size(); ++k) t[k] += c->pieList[k]->pieTotalDegree;
        return t;
    }

    void fail(const std::string& what) { throw Violation{what}; }

    void afterFrames(int n) {
        frames_ += static_cast<uint64_t>(n);
        if (left_) return;
        if (loads_ != seenLoads_) {
            // A reloaded screen sets itself up in its first frame.
            script_.add("frames 1");
            sim_->frames(1);
            ++frames_;
            if (left_) return;
            beginScreen();
        }
        check();
    }

    void check() {
        LevelControl* g = gm();
        if (!g) return;
        if (expected_ && (g->levelFinished || boardAtRest(*g, true))) {
            const std::string d = boardDifference(*g, solver::Board(*expected_));
            if (!d.empty()) fail("the board at rest after the move " + expectedAfter_ + " is not the rules' board: " + d);
            expected_.reset();
            ++movesHeldToTheRules;
        }
        const std::vector<Cake*> all = g->cakes();
        std::ostringstream where;
        // Slots and plates.
        for (size_t n = 0; n < all.size(); ++n) {
            const Cake* c = all[n];
            float plate = 0;
            for (const Pie* p : c->pieList) {
                const float d = p->pieTotalDegree;
                if (!(d >= 0 && d <= 360) || std::fmod(d, 60.0f) != 0)
                    fail("cake " + std::to_string(n) + " slot " + std::to_string(p->pieType) + " holds " + floatText(d));
                plate += d;
            }
            if (plate > 360) fail("cake " + std::to_string(n) + " holds " + floatText(plate) + " degrees");
            if (c->isFullIndex != -1) {
                for (const Pie* p : c->pieList)
                    if (p->pieTotalDegree != (p->pieType == c->isFullIndex ? 360.0f : 0.0f))
                        fail("cake " + std::to_string(n) + " is marked full of type " + std::to_string(c->isFullIndex) +
                             " but holds " + floatText(p->pieTotalDegree) + " of type " + std::to_string(p->pieType));
            }
            if (c->situation == Cake::delivered && !delivered_.count(c)) {
                delivered_.insert(c);
                const int type = c->isFullIndex;
                if (type < 0 || type > 5 || c->pieList[static_cast<size_t>(type)]->pieTotalDegree != 360 ||
                    plate != 360)
                    fail("cake " + std::to_string(n) + " was delivered holding " + floatText(plate) + " degrees");
                if (type != g->orders().current())
                    fail("cake " + std::to_string(n) + " of type " + std::to_string(type) + " was delivered for an order of type " +
                         std::to_string(g->orders().current()));
            }
        }
        // Conservation: exact whenever no slices are in the air, never more than there were.
        const std::array<float, 6> now = totals(*g);
        const bool inFlight = !g->cakesInTransfer().empty() ||
                              std::any_of(all.begin(), all.end(), [](const Cake* c) { return c->situation == Cake::merging; });
        for (size_t k = 0; k < 6; ++k)
            if (inFlight ? now[k] > start_[k] : now[k] != start_[k])
                fail("type " + std::to_string(k) + " adds up to " + floatText(now[k]) + ", the level began with " +
                     floatText(start_[k]));
        // Transfers.
        std::set<const Cake*> inTransfer;
        for (const Cake* c : g->cakesInTransfer()) {
            if (!inTransfer.insert(c).second) fail("a cake takes part in two transfers");
            if (c->situation != Cake::merging) fail("a cake in a transfer is " + std::string(Cake::situationName(c->situation)));
        }
        // The board arrays.
        std::set<const Cake*> onBoard;
        for (int y = 0; y < g->GraphHeight; ++y)
            for (int x = 0; x < g->GraphWidth; ++x) {
                const Cake* c = g->cakeAt(x, y);
                if (!c) continue;
                const std::string cell = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                if (!onBoard.insert(c).second) fail("a cake stands on two cells, one of them " + cell);
                if (c->xGrid != x || c->yGrid != y) fail("the cake on " + cell + " thinks it stands elsewhere");
                if (c->situation == Cake::empty) fail("an emptied cake still holds " + cell);
                if (!c->gameObject()->activeSelf()) fail("a hidden cake still holds " + cell);
            }
        for (const Cake* c : all)
            if (!onBoard.count(c) && c->situation != Cake::empty && c->situation != Cake::delivered)
                fail("a cake that is " + std::string(Cake::situationName(c->situation)) + " stands on no cell");
        // The code printed now reads back.
        const std::string printed = g->levelCode();
        const LevelCodeReadResult read = readLevelCode(printed, g->GraphWidth, g->GraphHeight);
        if (!read.ok()) fail("the printed code " + printed + " does not read back: " + read.error);
        if (g->orders().served() > static_cast<int>(g->orders().list().size())) fail("more orders served than the level has");
    }

    std::string code_;
    uint64_t seed_;
    bool drag_;
    std::unique_ptr<SimDriver> sim_;
    Script script_;
    int loads_ = 0;
    int seenLoads_ = 0;
    bool left_ = false;
    uint64_t frames_ = 0;
    size_t objectsAtStart_ = 0;
    std::optional<rules::Board> expected_;  // the rules' board after the last move
    std::string expectedAfter_;             // that move
    std::array<float, 6> start_{};
    std::set<const Cake*> delivered_;
};

// One random player on one level.
void play(Level& l, eng::Pcg32& r) {
    const int actions = r.range(20, 120);
    for (int a = 0; a < actions && !l.over(); ++a) {
        if (!l.gm()) return;
        // Mostly cells that matter: a cake, or an empty cell. The manager is
        // asked for afresh each time: a tap can end the level and load a new screen.
        auto pick = [&](bool wantCake) {
            for (int tries = 0; tries < 8; ++tries) {
                const int x = r.range(0, kW), y = r.range(0, kH);
                LevelControl* g = l.gm();
                if (g && (g->cakeObject(x, y) != nullptr) == wantCake) return std::pair{x, y};
            }
            return std::pair{r.range(0, kW), r.range(0, kH)};
        };
        const int roll = r.range(0, 100);
        if (roll < 2) {
            l.restart();
        } else if (roll < 45) {
            auto [x, y] = pick(true);
            l.tap(x, y);
            l.wait(r.range(0, 4) == 0 ? r.range(0, 30) : r.range(0, 3));
            auto [tx, ty] = pick(r.range(0, 4) != 0 ? false : true);
            l.tap(tx, ty);
        } else if (roll < 80) {
            auto [x, y] = pick(true);
            l.press(x, y);
            const int moves = r.range(0, 4);
            for (int m = 0; m < moves; ++m) {
                auto [mx, my] = pick(r.range(0, 2) == 0);
                l.move(mx, my);
                l.wait(r.range(0, 12));  // holding while the board goes on
            }
            auto [tx, ty] = pick(r.range(0, 3) != 0 ? false : true);
            l.release(tx, ty);
        } else if (roll < 90) {
            auto [x, y] = pick(r.range(0, 2) == 0);
            l.tap(x, y);
        }
        l.wait(r.range(0, 10) == 0 ? r.range(20, 150) : r.range(0, 6));
    }
    // Let the last moves and merges finish, still checking.
    if (!l.over()) l.wait(240);
}

}  // namespace

int main(int argc, char** argv) {
    long levels = 200;
    uint64_t seed = 1;
    long every = 0;
    bool campaign = false;
    CampaignSoakOptions co;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "dulcora-soak: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--levels") levels = std::stol(value());
            else if (a == "--seed") seed = std::stoull(value());
            else if (a == "--every") every = std::stol(value());
            else if (a == "--campaign") campaign = true;
            else if (a == "--kill-percent") co.killPercent = std::clamp(std::stoi(value()), 0, 100);
            else if (a == "--quit-percent") co.quitPercent = std::clamp(std::stoi(value()), 0, 100);
            else if (a == "--per-process") co.perProcess = std::clamp(std::stoi(value()), 1, 1000000);
            else if (a == "--data-dir") co.folder = value();
            else {
                std::cerr << "usage: dulcora-soak [--levels N] [--seed S] [--every K]\n"
                             "       dulcora-soak --campaign [--levels N] [--seed S] [--kill-percent P] [--quit-percent P] [--per-process N] [--data-dir DIR]\n";
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << "dulcora-soak: " << a << " takes a whole number\n";
            return 2;
        }
    }
    if (campaign) {
        co.levels = levels;
        co.seed = seed;
        return campaignSoak(co);
    }
    const auto& table = builtInLevelCodes();
    eng::Pcg32 r(seed);
    uint64_t frames = 0;
    long warmKiB = 0;
    for (long n = 0; n < levels; ++n) {
        const bool builtIn = r.range(0, 2) == 0;
        const std::string code = builtIn ? table[static_cast<size_t>(r.range(0, static_cast<int>(table.size())))] : randomCode(r);
        const uint64_t levelSeed = (seed << 32) ^ static_cast<uint64_t>(n);
        const bool drag = r.range(0, 2) == 0;
        Level level(code, levelSeed, drag);
        try {
            play(level, r);
        } catch (const Violation& v) {
            std::cout << level.replay(v.what);
            std::cerr << "dulcora-soak: level " << n << " (seed " << seed << "): " << v.what << "\n";
            return 1;
        }
        frames += level.frames();
        if (n == std::min<long>(levels - 1, 200)) warmKiB = residentKiB();
        if (every > 0 && (n + 1) % every == 0)
            std::cerr << "dulcora-soak: " << n + 1 << " levels, " << frames << " frames, " << residentKiB()
                      << " KiB at most\n";
    }
    // The peak after warm-up must not keep climbing with the number of levels.
    const long peakKiB = residentKiB();
    std::cout << "dulcora-soak: " << levels << " levels, " << frames << " frames, " << movesHeldToTheRules
              << " settled moves as the rules play them, 0 violations, peak " << peakKiB
              << " KiB (" << warmKiB << " KiB after warm-up)\n";
    if (warmKiB > 0 && peakKiB > warmKiB + 64 * 1024) {
        std::cerr << "dulcora-soak: memory grew from " << warmKiB << " KiB to " << peakKiB << " KiB\n";
        return 1;
    }
    return 0;
}
