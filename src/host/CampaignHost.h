#pragma once
// The campaign on a data folder, as every front end plays it: the save file
// there, the record of service calls beside it, and the service clients
// started from the folder's settings when the menu first opens.
#include <memory>
#include <string>

#include "engine/Game.h"
#include "host/EventRecorder.h"

namespace dulcora {

class Session;

class CampaignHost {
public:
    // Loads the menu, which opens the next day. An empty folder keeps the
    // progress in memory only, with no records. `onEvent` hears each service
    // call. `readOnly` reads the folder's save and device id and writes nothing
    // there (another copy of the game owns it): progress stays in memory.
    CampaignHost(eng::Game& game, Session& session, const std::string& dataFolder,
                 EventRecorder::Listener onEvent = {}, bool readOnly = false);
    ~CampaignHost();
    CampaignHost(const CampaignHost&) = delete;
    CampaignHost& operator=(const CampaignHost&) = delete;

    // The folder as the progress record names it, without a trailing slash.
    const std::string& folder() const { return folder_; }

private:
    Session& session_;
    std::string folder_;
    std::unique_ptr<EventRecorder> recorder_;
};

}  // namespace dulcora
