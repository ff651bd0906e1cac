#pragma once
// The app: both screens registered with the runtime, bound to one session.
#include "engine/Game.h"

namespace dulcora {

class Session;

// Registers "_menu" and "game" with the runtime; their controllers take the
// session's progress, services and settings.
void registerScreens(eng::Game& game, Session& session);

// The first screen of each way to start a game, shared by every front end.
// Campaign: the menu opens the next day from the session's progress (its data
// folder is the host's choice). One level: the code is played alone, with a
// fresh progress record held in memory. Authoring: empty plates to deal onto,
// or the given code, progress likewise in memory.
void startCampaign(eng::Game& game, Session& session);
void startLevel(eng::Game& game, Session& session, const std::string& code);
void startAuthoring(eng::Game& game, Session& session, const std::string& code);

}  // namespace dulcora
