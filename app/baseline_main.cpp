// dulcora-baseline: the least a game window costs. It opens the same window
// as the game (size, flags, renderer), clears it each frame and shows it; the
// start-up figures of the game are measured against it.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "Startup.h"

// Opens a window, then clears and presents it in a loop until it is closed, or until the first
// frame when a measured run is asked for. Options are checked first, then the display, then the
// window and its renderer; a bad option ends with 2, a missing display or renderer with 1. The
// timing comes from the shared startup helpers, so its figure is taken the same way as the game's.
int main(int argc, char** argv) {
    int width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::printf("usage: dulcora-baseline [--window WxH]\n"
                        "Opens the game's window, clears it and shows it until closed.\n"
                        "DULCORA_EXIT_AFTER_FIRST_FRAME=1 prints the time to the first frame and ends.\n");
            return 0;
        }
        if (a == "--window" && i + 1 < argc &&
            std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width >= 64 && height >= 64)
            continue;
        std::fprintf(stderr, "dulcora-baseline: unknown or bad option \"%s\"\n", a.c_str());
        return 2;
    }
    if (!startup::displayNamed() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || !startup::onRealDisplay()) {
        std::fprintf(stderr, "dulcora-baseline: no display\n");
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Dulcora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    // Without this second try a machine with no accelerated renderer would give no figure at all.
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // Covers a failed window too, since the renderer is null in that case.
    if (!renderer) {
        std::fprintf(stderr, "dulcora-baseline: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    const bool once = startup::exitAfterFirstFrame();
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 24, 18, 16, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (once) {
            startup::reportFirstFrame("dulcora-baseline");
            break;
        }
        // Keeps the loop from spinning at full speed when presenting does not wait for the screen.
        SDL_Delay(1);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
