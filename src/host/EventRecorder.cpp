/*
 * Turns calls to the attribution, ads and analytics clients into JSON lines; nothing here passes a
 * call on to a real service. Each recording client builds an event from its arguments and hands it
 * to the one Sink they share, which appends it to the event file, if one is kept, and then gives
 * the same line to the listener. Events of different clients therefore stand in the order of the
 * calls. Keys and tokens are reduced to whether they were given.
 */
#include "host/EventRecorder.h"

#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "progress/SafeFile.h"

namespace dulcora {

using Json = nlohmann::ordered_json;

// Held by shared pointer from the recorder and its clients, so a client still in use can record
// after the recorder is gone. The log is a bare pointer and must outlive them all.
struct EventRecorder::Sink {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::unique_ptr<AppendFile> out;  // none when nothing may be written
    Listener listener;
    eng::Log* log = nullptr;
    bool failureLogged = false;

    // The compact dump escapes line breaks inside strings, so one event is one line; the file gets
    // a closing newline, the listener does not.
    void record(const Json& event) {
        // Replace rather than throw on odd bytes: a record must never stop the game.
        const std::string line = event.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (out) {
            std::error_code ec;
            // Repeated for each event, in case the folder went away in the meantime. The error
            // code is left unread because the append reports its own failure.
            std::filesystem::create_directories(folder, ec);
            const std::string failure = out->append(line + "\n");
            if (failure.empty()) {
                failureLogged = false;
            } else if (!failureLogged) {
                // Logs once per streak of failures: fail, fail, success, fail writes two log
                // lines, for the first and the last.
                failureLogged = true;
                log->write("events: " + failure + "; service events are not being recorded");
            }
        }
        if (listener) listener(line);
    }
};

namespace {

// The ordered Json keeps insertion order, so each line begins with client and call and then
// follows the order of the assignments.
Json event(const char* client, const char* call) {
    Json j;
    j["client"] = client;
    j["call"] = call;
    return j;
}

// Keeps the key in place when a value is absent: no score gives null, a score of 0 gives 0.
template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

const char* environmentText(AttributionEnvironment e) {
    return e == AttributionEnvironment::Production ? "production" : "sandbox";
}

// The switch has no default, which lets compilers warn when a level is added without its word; a
// value outside the enum gives "unknown".
const char* logLevelText(AttributionLogLevel level) {
    switch (level) {
        case AttributionLogLevel::Verbose: return "verbose";
        case AttributionLogLevel::Debug: return "debug";
        case AttributionLogLevel::Info: return "info";
        case AttributionLogLevel::Warn: return "warn";
        case AttributionLogLevel::Error: return "error";
        case AttributionLogLevel::Assert: return "assert";
        case AttributionLogLevel::Suppress: return "suppress";
    }
    return "unknown";
}

const char* statusText(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Started: return "Started";
        case ProgressionStatus::Completed: return "Completed";
        case ProgressionStatus::Failed: return "Failed";
    }
    return "unknown";
}

using SinkPtr = std::shared_ptr<EventRecorder::Sink>;

// The game sends events without asking whether a client is ready; the record
// keeps them all and marks those that reached a client never started.
void markUnstarted(Json& j, bool started) {
    // The key is written only as false; a line without it comes from a started client or from a
    // call that is not checked.
    if (!started) j["started"] = false;
}

class RecordingAttribution final : public AttributionClient {
public:
    explicit RecordingAttribution(SinkPtr sink) : sink_(std::move(sink)) {}
    void start(const AttributionConfig& config) override {
        Json j = event("attribution", "start");
        // The token itself stays out of the record; only whether one was given is noted.
        j["configured"] = !config.appToken.empty();
        j["environment"] = environmentText(config.environment);
        j["allowSuppressLogLevel"] = config.allowSuppressLogLevel;
        j["logLevel"] = logLevelText(config.logLevel);
        j["sendInBackground"] = config.sendInBackground;
        sink_->record(j);
    }

private:
    SinkPtr sink_;
};

class RecordingAds final : public AdsClient {
public:
    explicit RecordingAds(SinkPtr sink) : sink_(std::move(sink)) {}
    void subscribeInitialisationFinished(InitialisedHandler handler) override {
        Json j = event("ads", "subscribeInitialisationFinished");
        // The handler is noted but not kept, so this client never calls it.
        j["handler"] = static_cast<bool>(handler);
        sink_->record(j);
    }
    void setSdkKey(const std::string& sdkKey) override {
        Json j = event("ads", "setSdkKey");
        j["configured"] = !sdkKey.empty();
        sink_->record(j);
    }
    void setUserId(const std::string& userId) override {
        Json j = event("ads", "setUserId");
        j["userId"] = userId;
        sink_->record(j);
    }
    void setVerboseLogging(bool enabled) override {
        Json j = event("ads", "setVerboseLogging");
        j["enabled"] = enabled;
        sink_->record(j);
    }
    void initialise(const std::optional<std::vector<std::string>>& adUnitIdentifiers) override {
        Json j = event("ads", "initialise");
        // No list gives null and an empty list gives [], so the two can be told apart.
        j["adUnitIdentifiers"] = orNull(adUnitIdentifiers);
        sink_->record(j);
    }

private:
    SinkPtr sink_;
};

class RecordingGameAnalytics final : public GameAnalyticsClient {
public:
    explicit RecordingGameAnalytics(SinkPtr sink) : sink_(std::move(sink)) {}
    void initialise(const std::string& settingsPath) override {
        // The settings record holds the service's keys: note only that one was given.
        Json j = event("game-analytics", "initialise");
        j["configured"] = !settingsPath.empty();
        sink_->record(j);
        // From here on progression events carry no mark; one sent earlier was recorded with
        // started = false, not dropped.
        started_ = true;
    }
    void addProgressionEvent(ProgressionStatus status, const std::string& environment,
                             const std::string& stage) override {
        Json j = event("game-analytics", "addProgressionEvent");
        j["status"] = statusText(status);
        j["environment"] = environment;
        j["stage"] = stage;
        markUnstarted(j, started_);
        sink_->record(j);
    }

private:
    SinkPtr sink_;
    bool started_ = false;
};

// Level calls take their leading fields from levelEvent and the mission fields from common, so
// their lines stay alike; each adds its own extras around these. gameStarted is what counts as the
// start for markUnstarted.
class RecordingKit final : public AnalyticsKit {
public:
    explicit RecordingKit(SinkPtr sink) : sink_(std::move(sink)) {}
    void gameStarted() override {
        sink_->record(event("analytics-kit", "gameStarted"));
        started_ = true;
    }
    void hideDebugOverlay() override { sink_->record(event("analytics-kit", "hideDebugOverlay")); }
    void levelStart(int level, int attempt, OptionalNumber score,
                    const OptionalTexts& levelCollections, const OptionalText& missionType,
                    const OptionalText& missionName, const OptionalRecord& additionalData,
                    OptionalFlag isTutorial) override {
        Json j = levelEvent("levelStart", level, attempt, score);
        common(j, levelCollections, missionType, missionName, additionalData);
        j["isTutorial"] = orNull(isTutorial);
        markUnstarted(j, started_);
        sink_->record(j);
    }
    void levelRestart(int level, int attempt, OptionalNumber score,
                      const OptionalTexts& levelCollections, const OptionalText& missionType,
                      const OptionalText& missionName,
                      const OptionalRecord& additionalData) override {
        Json j = levelEvent("levelRestart", level, attempt, score);
        common(j, levelCollections, missionType, missionName, additionalData);
        markUnstarted(j, started_);
        sink_->record(j);
    }
    void levelComplete(int level, int attempt, OptionalNumber score, OptionalNumber reward,
                       const OptionalTexts& levelCollections, const OptionalText& missionType,
                       const OptionalText& missionName, const OptionalRecord& additionalData,
                       OptionalFlag isTutorial) override {
        Json j = levelEvent("levelComplete", level, attempt, score);
        j["reward"] = orNull(reward);
        common(j, levelCollections, missionType, missionName, additionalData);
        j["isTutorial"] = orNull(isTutorial);
        markUnstarted(j, started_);
        sink_->record(j);
    }

private:
    static Json levelEvent(const char* call, int level, int attempt, OptionalNumber score) {
        Json j = event("analytics-kit", call);
        j["level"] = level;
        j["attempt"] = attempt;
        j["score"] = orNull(score);
        return j;
    }
    // Appends to j after whatever the caller has set, so the place of the call decides the key
    // order: levelComplete sets reward first to keep it next to score.
    static void common(Json& j, const OptionalTexts& levelCollections,
                       const OptionalText& missionType, const OptionalText& missionName,
                       const OptionalRecord& additionalData) {
        j["levelCollections"] = orNull(levelCollections);
        j["missionType"] = orNull(missionType);
        j["missionName"] = orNull(missionName);
        j["additionalData"] = orNull(additionalData);
    }

    SinkPtr sink_;
    bool started_ = false;
};

}  // namespace

// The clients share the sink filled here. Without keepFile its out stays empty and events reach
// only the listener; the file path is set all the same, so eventFile still returns it.
EventRecorder::EventRecorder(const std::filesystem::path& dataFolder, eng::Log& log, Listener listener,
                             bool keepFile)
    : sink_(std::make_shared<Sink>()) {
    sink_->log = &log;
    sink_->folder = dataFolder;
    sink_->file = dataFolder / kFileName;
    if (keepFile)
        sink_->out = std::make_unique<AppendFile>(sink_->file.string(), (dataFolder / kOlderFileName).string(),
                                                  kLimitBytes);
    sink_->listener = std::move(listener);
    attribution_ = std::make_shared<RecordingAttribution>(sink_);
    ads_ = std::make_shared<RecordingAds>(sink_);
    gameAnalytics_ = std::make_shared<RecordingGameAnalytics>(sink_);
    kit_ = std::make_shared<RecordingKit>(sink_);
}

std::shared_ptr<AttributionClient> EventRecorder::attribution() const { return attribution_; }
std::shared_ptr<AdsClient> EventRecorder::ads() const { return ads_; }
// Each call gives the same client object, so whoever holds it shares its started_ state.
std::shared_ptr<GameAnalyticsClient> EventRecorder::gameAnalytics() const {
    return gameAnalytics_;
}
std::shared_ptr<AnalyticsKit> EventRecorder::analyticsKit() const { return kit_; }

void EventRecorder::installAll(Services& services) const {
    services.installAttribution(attribution_);
    services.installAds(ads_);
    services.installGameAnalytics(gameAnalytics_);
    services.installAnalyticsKit(kit_);
}

// The reference points into the sink; copy the path if it must outlast the recorder and its
// clients.
const std::filesystem::path& EventRecorder::eventFile() const { return sink_->file; }

}  // namespace dulcora
