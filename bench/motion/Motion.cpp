// dulcora-motion-bench: what motion costs the desktop game, frame by frame, as
// its window draws it (a kept frame redrawn only where it changed), headless:
//
//   pulse   the busiest level (day 25) at rest with one plate picked, pulsing
//   travel  the busiest level, cakes sent across the board one after another
//           (only the frames while a cake travels are counted)
//   hand    a new player's day 1 at rest: the tutorial hand blinks
//
//   dulcora-motion-bench [--size WxH]... [--seconds S] [--only pulse|travel|hand] [--paced] [--cold MB]
//
// --paced sleeps out the rest of each 1/60 s as the window's loop does. On a
// shared machine the caches are then cold at every frame's start, and a frame
// costs up to twice what one straight after another does: that is the figure
// the window shows.
//
// For each, at each size: frames drawn a second of game time, CPU per drawn
// frame (mean, 95th percentile and worst) and the CPU of the whole game
// (steps and drawing) in percent of one core while it plays in real time.
// CPU is this thread's own time, so other work on the machine counts less than
// in wall seconds; the X server's share of showing a frame is not in it.
#include <time.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cake/Cake.h"
#include "host/SimDriver.h"
#include "cake/Cake.h"
#include "level/Board.h"
#include "level/LevelTable.h"
#include "platform/Canvas.h"
#include "platform/KeptFrame.h"
#include "render/SceneDraw.h"

// Every allocation the program makes is counted, to tell a frame that allocates.
namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
    int steps = 0, drawn = 0;
    std::size_t allocations = 0;  // in the drawing of the counted frames
    double under = 0;  // shares of the redrawn boxes copied back from the pixels kept under what moves
    double stepMs = 0;  // all counted steps, drawing included
    std::vector<double> frameMs;
};

bool paced = false;  // --paced: each step sleeps out its 1/60 s
// Bytes walked between frames to push the frame's own data out of every cache
// (0: none), for counting under cachegrind what a frame fetches cold.
std::size_t coldBytes = 0;

void evictCaches() {
    static std::vector<unsigned char> junk;
    if (junk.size() != coldBytes) junk.assign(coldBytes, 0);
    for (std::size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<unsigned char>(junk[i] + 1);
}

// Steps the game one frame at a time the way the window's loop does, drawing
// through a kept frame; `counted` says whether a step goes into the figures.
class Bench {
public:
    Bench(dulcora::SimDriver& sim, platform::Canvas& canvas) : sim_(sim), canvas_(canvas) {
        sim_.game().onDraw = [this](eng::Scene& s) {
            platform::Canvas::Box box;
            const std::size_t before = allocations;
            drew_ = kept_.draw(s, canvas_, {24, 18, 16, 255}, first_, box);
            under_ = drew_ ? kept_.underShare() : 0;
            if (drew_) canvas_.present();
            allocated_ = allocations - before;
            first_ = false;
        };
    }
    ~Bench() { sim_.game().onDraw = nullptr; }

    void step(Figures* into) {
        if (coldBytes) evictCaches();
        drew_ = false;
        const timespec start = now();
        const double t0 = cpuMs();
        sim_.frames(1);
        const double ms = cpuMs() - t0;
        if (paced) {
            timespec due = start;
            due.tv_nsec += 1000000000L / 60;
            if (due.tv_nsec >= 1000000000L) due.tv_nsec -= 1000000000L, ++due.tv_sec;
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
            }
        }
        if (!into) return;
        ++into->steps;
        into->stepMs += ms;
        into->allocations += allocated_;
        if (drew_) {
            ++into->drawn;
            into->under += under_;
            into->frameMs.push_back(ms);
        }
    }

private:
    static timespec now() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t;
    }
    dulcora::SimDriver& sim_;
    platform::Canvas& canvas_;
    platform::KeptFrame kept_;
    std::size_t allocated_ = 0;
    double under_ = 0;
    bool drew_ = false, first_ = true;
};

void report(const char* name, int w, int h, Figures& f) {
    std::sort(f.frameMs.begin(), f.frameMs.end());
    double sum = 0;
    for (double v : f.frameMs) sum += v;
    const double seconds = f.steps / 60.0;
    const double mean = f.frameMs.empty() ? 0 : sum / double(f.frameMs.size());
    const double p95 = f.frameMs.empty() ? 0 : f.frameMs[std::min(f.frameMs.size() - 1, f.frameMs.size() * 95 / 100)];
    const double worst = f.frameMs.empty() ? 0 : f.frameMs.back();
    std::printf("%-7s %4dx%-4d %6.1f frames/s %7.3f ms/frame (p95 %.3f, worst %.3f) %6.2f %% of a core, "
                "%.1f allocations/frame, %.0f %% of the boxes from kept pixels\n",
                name, w, h, seconds > 0 ? f.drawn / seconds : 0, mean, p95, worst,
                seconds > 0 ? f.stepMs / (10 * seconds) : 0, f.drawn ? double(f.allocations) / f.drawn : 0.0, f.drawn ? 100 * f.under / f.drawn : 0.0);
    std::fflush(stdout);
}

std::unique_ptr<platform::Canvas> canvasOf(int w, int h) {
    std::string error;
    auto c = platform::Canvas::offscreen(w, h, {}, &error);
    if (!c) std::fprintf(stderr, "dulcora-motion-bench: no canvas: %s\n", error.c_str());
    return c;
}

dulcora::SimOptions busiest(int w, int h, render::GamePictures& pictures) {
    dulcora::SimOptions o;
    o.level = dulcora::builtInLevelCodes().at(24);
    o.width = w;
    o.height = h;
    o.seed = 1;
    o.cursor = 0;  // the desktop shows the game's own cursor
    o.platform.pictures = &pictures;
    return o;
}

// Frames while `counted` holds, for `seconds` of game time in all.
void run(Bench& bench, double seconds, const std::function<bool()>& counted, Figures& f) {
    for (int i = 0; i < int(seconds * 60); ++i) bench.step(counted() ? &f : nullptr);
}

void pulse(int w, int h, double seconds) {
    render::GamePictures pictures;
    dulcora::SimDriver sim(busiest(w, h, pictures));
    auto canvas = canvasOf(w, h);
    if (!canvas) std::exit(1);
    sim.wait(12);  // the customer walks in, greets and settles
    Bench bench(sim, *canvas);
    for (int i = 0; i < 30; ++i) bench.step(nullptr);
    sim.tap(0, 0);
    for (int i = 0; i < 30; ++i) bench.step(nullptr);
    Figures f;
    run(bench, seconds, [] { return true; }, f);
    report("pulse", w, h, f);
}

void travel(int w, int h, double seconds) {
    render::GamePictures pictures;
    dulcora::SimDriver sim(busiest(w, h, pictures));
    auto canvas = canvasOf(w, h);
    if (!canvas) std::exit(1);
    sim.wait(12);
    Bench bench(sim, *canvas);
    for (int i = 0; i < 30; ++i) bench.step(nullptr);
    auto moving = [&sim] {
        for (const dulcora::Cake* c : sim.cakes())
            if (c->situation == dulcora::Cake::moving) return true;
        return false;
    };
    Figures f;
    // The same moves every run: each round the first cake that can be picked
    // goes to the free cell farthest from it.
    for (int round = 0; f.steps < int(seconds * 60) && round < 400; ++round) {
        if (sim.screen() != "game" || !sim.manager()) break;
        const dulcora::Board& board = *sim.board();
        int fx = -1, fy = -1, tx = -1, ty = -1, best = -1;
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 6; ++y) {
                const dulcora::Cake* c = board.cakeAt(x, y);
                if (!c || !c->isSelectionAvailable() || fx >= 0) continue;
                fx = x, fy = y;
            }
        if (fx < 0) {
            run(bench, 0.5, moving, f);
            continue;
        }
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 6; ++y)
                if (!board.cakeAt(x, y) && std::abs(x - fx) + std::abs(y - fy) > best)
                    best = std::abs(x - fx) + std::abs(y - fy), tx = x, ty = y;
        if (tx < 0) break;
        sim.tap(fx, fy);
        bench.step(nullptr);
        sim.tap(tx, ty);
        run(bench, 2.5, moving, f);
    }
    report("travel", w, h, f);
}

void hand(int w, int h, double seconds) {
    render::GamePictures pictures;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dulcora-motion-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        dulcora::SimOptions o;
        o.dataDir = dir.string();
        o.width = w;
        o.height = h;
        o.cursor = 0;
        o.platform.pictures = &pictures;
        dulcora::SimDriver sim(o);
        auto canvas = canvasOf(w, h);
        if (!canvas) std::exit(1);
        sim.wait(12);  // day 1 opens, its customer settles
        Bench bench(sim, *canvas);
        for (int i = 0; i < 30; ++i) bench.step(nullptr);
        Figures f;
        run(bench, seconds, [] { return true; }, f);
        report("hand", w, h, f);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> sizes;
    double seconds = 10;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        int w = 0, h = 0;
        if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64) {
            sizes.push_back({w, h});
            ++i;
        } else if (a == "--seconds" && i + 1 < argc && std::atof(argv[i + 1]) > 0) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--paced") {
            paced = true;
        } else if (a == "--cold" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            coldBytes = std::size_t(std::atoi(argv[++i])) << 20;
        } else if (a == "--only" && i + 1 < argc &&
                   (std::string(argv[i + 1]) == "pulse" || std::string(argv[i + 1]) == "travel" ||
                    std::string(argv[i + 1]) == "hand")) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: dulcora-motion-bench [--size WxH]... [--seconds S] [--only pulse|travel|hand] [--paced] [--cold MB]\n");
            return 2;
        }
    }
    if (sizes.empty()) sizes = {{540, 960}, {1080, 1920}};
    for (const auto& [w, h] : sizes) {
        if (only.empty() || only == "pulse") pulse(w, h, seconds);
        if (only.empty() || only == "travel") travel(w, h, seconds);
        if (only.empty() || only == "hand") hand(w, h, seconds);
    }
    return 0;
}
