#pragma once
// The app: both screens registered with the runtime, and the few hooks a host
// (the runner, the desktop game, a test) fills in.
#include <functional>

#include "engine/Game.h"

namespace dulcora {

struct AppHooks {
    // Starts the service clients (settings, device id); run once, on the menu's first start.
    std::function<void()> startServices;

    static AppHooks& current();
};

// Registers "_menu" and "game" with the runtime.
void registerScreens(eng::Game& game);

}  // namespace dulcora
