#pragma once
// Start-up timing shared by the game and its bare-window baseline. With
// DULCORA_EXIT_AFTER_FIRST_FRAME=1 a program prints how long it took from its
// start to its first frame that shows what it is for (the game: the level
// board), stays DULCORA_STAY_AFTER_FIRST_FRAME seconds more (0 when unset, so
// peak memory can be read with the game settled) and then ends. The start is
// DULCORA_LAUNCH_NS (wall-clock nanoseconds taken just before this program's
// exec, as scripts/measure_startup.sh does) when set; otherwise the moment this
// program's static data was set up.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace startup {

inline const std::chrono::steady_clock::time_point kStaticStart = std::chrono::steady_clock::now();

inline bool exitAfterFirstFrame() {
    const char* v = std::getenv("DULCORA_EXIT_AFTER_FIRST_FRAME");
    return v && std::strcmp(v, "1") == 0;
}

// Seconds to stay after the first frame before ending.
inline double stayAfterFirstFrame() {
    const char* v = std::getenv("DULCORA_STAY_AFTER_FIRST_FRAME");
    if (!v || !*v) return 0;
    char* end = nullptr;
    const double s = std::strtod(v, &end);
    return end && *end == '\0' && s > 0 && s < 600 ? s : 0;
}

// Milliseconds from the start, as described above.
inline double millisecondsSinceStart() {
    if (const char* launch = std::getenv("DULCORA_LAUNCH_NS"); launch && *launch) {
        char* end = nullptr;
        const long long ns = std::strtoll(launch, &end, 10);
        if (end && *end == '\0' && ns > 0) {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            return static_cast<double>(now - ns) / 1e6;
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStaticStart).count();
}

inline void reportFirstFrame(const char* program) {
    std::printf("%s: first frame %.1f ms after start\n", program, millisecondsSinceStart());
    std::fflush(stdout);
}

// Watches the frames shown; says when a measured run should end.
class FirstFrameProbe {
public:
    explicit FirstFrameProbe(const char* program) : program_(program), on_(exitAfterFirstFrame()) {}
    // After each frame shown; `counts` when it shows what is measured.
    void shown(bool counts) {
        if (!on_ || reported_ || !counts) return;
        reportFirstFrame(program_);
        reported_ = true;
        at_ = std::chrono::steady_clock::now();
    }
    // True when a measured run should end now.
    bool due() const {
        return reported_ && std::chrono::duration<double>(std::chrono::steady_clock::now() - at_).count() >=
                                stayAfterFirstFrame();
    }
    bool active() const { return on_; }
    bool reported() const { return reported_; }

private:
    const char* program_;
    bool on_ = false, reported_ = false;
    std::chrono::steady_clock::time_point at_;
};

}  // namespace startup
