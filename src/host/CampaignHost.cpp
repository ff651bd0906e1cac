/*
 * Ties a campaign session to a data folder: chooses where progress is kept, installs the recording
 * clients and leaves the session a function that starts the services later, then starts the
 * campaign.
 */
#include "host/CampaignHost.h"

#include "host/DeviceId.h"
#include "host/ServiceSettingsLoader.h"
#include "scenes/App.h"
#include "session/Session.h"

namespace dulcora {

namespace {

// A lone "/" is kept, since an empty name would mean memory only.
std::string withoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

}  // namespace

CampaignHost::CampaignHost(eng::Game& game, Session& session, const std::string& dataFolder,
                           EventRecorder::Listener onEvent, bool readOnly)
    : session_(session), folder_(withoutTrailingSlash(dataFolder)) {
    saveData& progress = session.progress;
    if (folder_.empty()) {
        progress.useMemoryOnly();
    } else {
        progress.setDataFolder(folder_);
        if (readOnly) progress.useReadOnly();
        recorder_ = std::make_unique<EventRecorder>(folder_, session.log, std::move(onEvent), !readOnly);
        recorder_->installAll(session.services);
        // Runs after this constructor has returned, so folder and readOnly are captured by value.
        session.startServices = [&game, &session, folder = folder_, readOnly] {
            session.deviceId = deviceIdentifier(folder, session.log, session.deviceId, !readOnly);
            session.services.startUp(loadServiceSettings(folder, session.log), session.deviceId, [&game] {
                if (eng::Scene* s = game.scene()) s->createObject("Attribution");
            });
        };
    }
    progress.resetToDefaults();
    startCampaign(game, session);
}

// The function refers to the game, so the session must not call it once this host is gone.
CampaignHost::~CampaignHost() { session_.startServices = nullptr; }

}  // namespace dulcora
