#pragma once
// A running game: everything its screens share for as long as it runs. The
// progress record and its file, the service clients, the machine's services
// (clipboard, captures, pictures, sound), the level screen's settings, the
// diagnostic log and the shared random source. Each front end (the desktop
// game, the runner, a test, the web page) makes one session and hands it to
// the screens as they are set up; nothing of it is process-wide.
#include <functional>
#include <string>

#include "engine/Runtime.h"
#include "engine/Signal.h"
#include "level/LevelSettings.h"
#include "progress/saveData.h"
#include "services/Services.h"

namespace dulcora {

class Session : public eng::Runtime {
public:
    Session() = default;
    // The progress and the services write into this session's log.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    saveData progress{log};
    Services services{log};
    LevelScreenSettings levelSettings;
    // Starts the service clients (settings, device id): run once, on the menu's
    // first start. The host fills it in; headless sessions leave it empty.
    std::function<void()> startServices;
    // The device identifier once the host has made or read it; it holds for
    // the whole session even when it could not be stored.
    std::string deviceId;
    // Heard whenever the player switches music and effects (the sound player
    // follows the saved flags from then on).
    eng::Signal<> soundSwitched;
};

}  // namespace dulcora
