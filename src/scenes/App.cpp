#include "scenes/App.h"

#include "scenes/LevelScreen.h"
#include "scenes/MenuScreen.h"

namespace dulcora {

AppHooks& AppHooks::current() {
    static AppHooks hooks;
    return hooks;
}

void registerScreens(eng::Game& game) {
    game.registerScreen("game", [](eng::Scene& s) { buildLevelScreen(s); });
    game.registerScreen("_menu", [](eng::Scene& s) { buildMenuScreen(s); });
}

}  // namespace dulcora
