/*
 * Starts the installed service clients and passes level events on to them. startUp first turns
 * missing settings into off flags, then goes through attribution, ads, game analytics and the kit
 * in that order. The start-up calls fetch the first three clients through accessors that respect
 * those flags, while level events use the stored pointers directly.
 */
#include "services/Services.h"

#include <utility>

#include "engine/Log.h"

namespace dulcora {
namespace {

// An empty value is as good as none: a blank line in a settings file must not
// start a client with an empty key.
const std::string* settingValue(const std::optional<std::string>& value) {
    // The result points into the caller's optional, so it is valid only as long as that settings
    // object is alive and unchanged.
    return value && !value->empty() ? &*value : nullptr;
}

}  // namespace

void Services::installAttribution(std::shared_ptr<AttributionClient> client) { attribution_ = std::move(client); }
void Services::installAds(std::shared_ptr<AdsClient> client) { ads_ = std::move(client); }
void Services::installGameAnalytics(std::shared_ptr<GameAnalyticsClient> client) {
    gameAnalytics_ = std::move(client);
}
void Services::installAnalyticsKit(std::shared_ptr<AnalyticsKit> client) { kit_ = std::move(client); }

// Assigning a fresh hub clears the clients, the started mark and the three off flags together, and
// keeps the same log. startUp can then run again.
void Services::reset() { *this = Services(*log_); }

void Services::startUp(const ServiceSettings& settings, const std::string& deviceId,
                       std::function<void()> makeAttributionObject) {
    if (startedUp_) {
        log_->write("services: clients already started in this process; start-up skipped");
        return;
    }
    // Set before any client is called, so a call back into startUp from one of them is turned away
    // too.
    startedUp_ = true;

    // Work out first which clients can start, so each missing setting gets
    // exactly one line, whether or not its client is installed.
    const std::string* token = settingValue(settings.attributionToken);
    const std::string* sdkKey = settingValue(settings.adSdkKey);
    const std::string* gaSettings = settingValue(settings.analyticsSettingsPath);
    if (!token) {
        attributionOff_ = true;
        log_->write(
            "services: attribution app token not configured; attribution client not started");
    }
    if (!sdkKey) {
        adsOff_ = true;
        log_->write("services: ad SDK key not configured; ad mediation client not started");
    }
    if (!gaSettings) {
        gameAnalyticsOff_ = true;
        log_->write(
            "services: game-analytics settings not configured; game-analytics client not started");
    }

    if (token) InitAttribution(*token, makeAttributionObject);

    // Subscribes before initialise is called, so the end-of-initialisation notice cannot come
    // before its handler is in place.
    callBacks();
    // A missing key has set adsOff_, which makes adsClient() return null, so sdkKey is never null
    // inside this block. The key and user id are set before initialise. The game-analytics block
    // below relies on its own flag in the same way.
    if (AdsClient* ads = adsClient()) {
        ads->setSdkKey(*sdkKey);
        ads->setUserId(deviceId);
        ads->setVerboseLogging(true);
        ads->initialise(std::nullopt);
    }

    if (GameAnalyticsClient* ga = gameAnalyticsClient()) ga->initialise(*gaSettings);

    // The kit has no setting of its own, so being installed is enough for it to start.
    if (AnalyticsKit* kit = kit_.get()) {
        kit->gameStarted();
        kit->hideDebugOverlay();
    }
}

void Services::InitAttribution(const std::string& appToken,
                               const std::function<void()>& makeAttributionObject) {
    AttributionClient* client = attributionClient();
    // Leaves before the scene object is made, so no host object is created without a client to
    // live on it.
    if (!client) return;
    AttributionConfig config;
    config.appToken = appToken;
    config.environment = AttributionEnvironment::Production;
    config.allowSuppressLogLevel = true;
    config.logLevel = AttributionLogLevel::Info;
    config.sendInBackground = true;
    // The client lives on a scene object of its own, made before it starts.
    if (makeAttributionObject) makeAttributionObject();
    client->start(config);
}

void Services::callBacks() {
    if (AdsClient* ads = adsClient()) ads->subscribeInitialisationFinished([](const SdkConfiguration& c) { sdkConfiged(c); });
}

void Services::sdkConfiged(const SdkConfiguration& /*sdkConfiguration*/) {}

std::string Services::stageText(int level) { return "level" + std::to_string(level); }

void Services::levelStarted(int level) {
    // Reads the stored pointer, not gameAnalyticsClient(), so the event goes out even when the off
    // flag is set. The other two level events do the same.
    if (GameAnalyticsClient* ga = gameAnalytics_.get())
        ga->addProgressionEvent(ProgressionStatus::Started, "Level_Start", stageText(level));
    if (AnalyticsKit* kit = kit_.get())
        kit->levelStart(level, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt);
}

void Services::levelFailed(int level) {
    if (GameAnalyticsClient* ga = gameAnalytics_.get())
        ga->addProgressionEvent(ProgressionStatus::Failed, "Level_Fail", stageText(level));
    // A failed level is reported to the kit as a restart. The second argument, the attempt, is 0
    // here and at the start, but 1 on completion.
    if (AnalyticsKit* kit = kit_.get())
        kit->levelRestart(level, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt);
}

void Services::levelCompleted(int level) {
    if (GameAnalyticsClient* ga = gameAnalytics_.get())
        ga->addProgressionEvent(ProgressionStatus::Completed, "Level_Complete", stageText(level));
    if (AnalyticsKit* kit = kit_.get())
        kit->levelComplete(level, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace dulcora
