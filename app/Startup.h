#pragma once
// Start-up checks and timing shared by the game and its bare-window baseline. With
// DULCORA_EXIT_AFTER_FIRST_FRAME=1 a program prints how long it took from its
// start to its first shown frame and then ends. The start is DULCORA_LAUNCH_NS
// (wall-clock nanoseconds, as `date +%s%N` gives them just before the launch)
// when set, which counts the loading of the libraries too; otherwise the
// moment this program's static data was set up.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace startup {

inline const std::chrono::steady_clock::time_point kStaticStart = std::chrono::steady_clock::now();

// Whether a display could be there at all, before SDL goes looking (its
// search prints confusing lines of its own when there is none).
inline bool displayNamed() {
#if defined(__linux__)
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
#else
    return true;
#endif
}

// SDL falls back to drivers that draw nowhere when there is no display; a
// window there would be a game nobody sees. Asked for by name, they are fine.
inline bool onRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name == "offscreen" || name == "dummy" || name == "evdev") return std::getenv("SDL_VIDEODRIVER") != nullptr;
    return true;
}

inline bool exitAfterFirstFrame() {
    const char* v = std::getenv("DULCORA_EXIT_AFTER_FIRST_FRAME");
    return v && std::strcmp(v, "1") == 0;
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

}  // namespace startup
