#include "scenes/App.h"

#include "scenes/LevelScreen.h"
#include "scenes/MenuScreen.h"
#include "session/Session.h"

namespace dulcora {

void registerScreens(eng::Game& game, Session& session) {
    game.registerScreen("game", [&session](eng::Scene& s) { buildLevelScreen(s, session); });
    game.registerScreen("_menu", [&session](eng::Scene& s) { buildMenuScreen(s, session); });
}

void startCampaign(eng::Game& game, Session& session) {
    session.levelSettings.levelString.clear();
    session.levelSettings.authorPlates = false;
    game.loadScreenNow("_menu");
}

namespace {

// A level of its own, or the authoring board: the player's progress is left alone.
void startAlone(eng::Game& game, Session& session, const std::string& code, bool authorPlates) {
    saveData& progress = session.progress;
    progress.useMemoryOnly();
    progress.resetToDefaults();
    progress.Init();  // a fresh progress record, held in memory
    progress.targetLevel = -1;
    session.levelSettings.levelString = code;
    session.levelSettings.authorPlates = authorPlates;
    game.loadScreenNow("game");
}

}  // namespace

void startLevel(eng::Game& game, Session& session, const std::string& code) {
    startAlone(game, session, code, false);
}

void startAuthoring(eng::Game& game, Session& session, const std::string& code) {
    startAlone(game, session, code, code.empty());
}

}  // namespace dulcora
