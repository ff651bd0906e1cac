// dulcora-baseline: the least a game window costs. It opens a window of the
// game's size and flags and shows it; the game's start-up, idle and frame
// figures are measured against it.
//
//   dulcora-baseline [--window WxH] [--framebuffer] [--picture] [--frames N]
//
// By default it shows through SDL's renderer (a GPU texture where there is
// one); --framebuffer shows through the window's own framebuffer, as the game
// does (on X11 shared memory with the display, no GL at all). It clears the
// window and shows it once, then sleeps on its events as an idle game should;
// --picture instead copies a full-window picture in and shows it every
// frame, as a game that redraws everything must. --frames N ends after N
// frames shown.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Startup.h"

namespace {

// SDL falls back to drivers that draw nowhere when there is no display.
bool onRealDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960;
    bool picture = false, framebuffer = false;
    long frames = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::printf("usage: dulcora-baseline [--window WxH] [--framebuffer] [--picture] [--frames N]\n"
                        "Opens the game's window and shows it until closed, through SDL's renderer or with\n"
                        "--framebuffer through the window's framebuffer as the game does: cleared once, or with\n"
                        "--picture a full-window picture copied in and shown every frame; --frames N ends after\n"
                        "N frames.\n"
                        "DULCORA_EXIT_AFTER_FIRST_FRAME=1 prints the time to the first frame and ends\n"
                        "(DULCORA_STAY_AFTER_FIRST_FRAME=S seconds later).\n");
            return 0;
        }
        if (a == "--window" && i + 1 < argc &&
            std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width >= 64 && height >= 64)
            continue;
        if (a == "--framebuffer") {
            framebuffer = true;
            continue;
        }
        if (a == "--picture") {
            picture = true;
            continue;
        }
        if (a == "--frames" && i + 1 < argc && (frames = std::atol(argv[++i])) > 0) continue;
        std::fprintf(stderr, "dulcora-baseline: unknown or bad option \"%s\"\n", a.c_str());
        return 2;
    }
    if (!onRealDisplay() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "dulcora-baseline: no display\n");
        return 1;
    }
    // As the game asks for it: the display's shared memory, not a GPU texture behind it.
    if (framebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Dulcora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window && !framebuffer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window || (!framebuffer && !renderer) || (framebuffer && !SDL_GetWindowSurface(window))) {
        std::fprintf(stderr, "dulcora-baseline: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    SDL_Texture* texture = nullptr;
    std::vector<uint32_t> pixels;
    if (picture) {
        if (renderer) texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        pixels.assign(static_cast<std::size_t>(w) * h, 0xff181210u);
    }
    startup::FirstFrameProbe probe("dulcora-baseline");
    bool running = true, dirty = true;
    long shown = 0;
    while (running) {
        SDL_Event e;
        // Idle, it sleeps on its events; presenting every frame, it only looks.
        const bool waiting = !picture && !dirty;
        if (waiting ? SDL_WaitEventTimeout(&e, 100) : SDL_PollEvent(&e)) {
            do {
                if (e.type == SDL_QUIT) running = false;
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) dirty = true;
            } while (SDL_PollEvent(&e));
        }
        if (picture || dirty) {
            // A little change each frame, as a real frame has.
            if (picture) pixels[static_cast<std::size_t>(shown % (static_cast<long>(w) * h))] ^= 0x00ffffffu;
            if (framebuffer) {
                SDL_Surface* screen = SDL_GetWindowSurface(window);
                if (picture && screen->w == w && screen->h == h) {
                    for (int y = 0; y < h; ++y)
                        std::memcpy(static_cast<uint8_t*>(screen->pixels) + std::ptrdiff_t(y) * screen->pitch,
                                    pixels.data() + std::size_t(y) * w, std::size_t(w) * 4);
                } else {
                    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 24, 18, 16));
                }
                SDL_UpdateWindowSurface(window);
            } else {
                if (texture) {
                    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
                    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
                } else {
                    SDL_SetRenderDrawColor(renderer, 24, 18, 16, 255);
                    SDL_RenderClear(renderer);
                }
                SDL_RenderPresent(renderer);
            }
            dirty = false;
            ++shown;
            probe.shown(true);
        }
        if (probe.due() || (frames > 0 && shown >= frames)) break;
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
