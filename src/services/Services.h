#pragma once
// The game's side of the four outside services: attribution, ad mediation,
// game analytics and the publisher's analytics kit. Each client package is seen
// through one narrow interface; the game talks only to the session's hub
// `Services`, which knows the order of the start-up calls and what each level
// event carries. Every call is fire-and-forget: nothing here returns a result
// or waits for an answer, and a missing client or setting never stops the game.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Log;
}

namespace dulcora {

// ---------------------------------------------------------------- attribution

enum class AttributionEnvironment { Sandbox, Production };

// Ordered as the client ranks them; Info lies between Debug and Warn.
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
};

class AttributionClient {
public:
    virtual ~AttributionClient() = default;
    virtual void start(const AttributionConfig& config) = 0;
};

// ---------------------------------------------------------------- ad mediation

// What the ad client reports once it has initialised. The game reads none of it.
struct SdkConfiguration {
    std::string countryCode;
    bool isTestModeEnabled = false;
};

class AdsClient {
public:
    using InitialisedHandler = std::function<void(const SdkConfiguration&)>;
    virtual ~AdsClient() = default;
    virtual void subscribeInitialisationFinished(InitialisedHandler handler) = 0;
    virtual void setSdkKey(const std::string& sdkKey) = 0;
    virtual void setUserId(const std::string& userId) = 0;
    virtual void setVerboseLogging(bool enabled) = 0;
    // The game shows no ads, so it names no ad units: the list is passed absent,
    // which the client reads differently from an empty list.
    virtual void initialise(const std::optional<std::vector<std::string>>& adUnitIdentifiers) = 0;
};

// ---------------------------------------------------------------- game analytics

enum class ProgressionStatus { Started = 0, Completed = 1, Failed = 2 };
static_assert(static_cast<int>(ProgressionStatus::Started) == 0 &&
              static_cast<int>(ProgressionStatus::Completed) == 1 &&
              static_cast<int>(ProgressionStatus::Failed) == 2,
              "the service counts progression states by these codes");

class GameAnalyticsClient {
public:
    virtual ~GameAnalyticsClient() = default;
    // The client reads its own settings record from the given file.
    virtual void initialise(const std::string& settingsPath) = 0;
    virtual void addProgressionEvent(ProgressionStatus status, const std::string& environment,
                                     const std::string& stage) = 0;
};

// ---------------------------------------------------------------- publisher's kit

// Arguments the game always leaves out are passed absent, never as 0 or "".
using OptionalNumber = std::optional<int>;
using OptionalFlag = std::optional<bool>;
using OptionalText = std::optional<std::string>;
using OptionalTexts = std::optional<std::vector<std::string>>;
using OptionalRecord = std::optional<std::map<std::string, std::string>>;

class AnalyticsKit {
public:
    virtual ~AnalyticsKit() = default;
    virtual void gameStarted() = 0;
    virtual void hideDebugOverlay() = 0;
    virtual void levelStart(int level, int attempt, OptionalNumber score,
                            const OptionalTexts& levelCollections, const OptionalText& missionType,
                            const OptionalText& missionName, const OptionalRecord& additionalData,
                            OptionalFlag isTutorial) = 0;
    virtual void levelRestart(int level, int attempt, OptionalNumber score,
                              const OptionalTexts& levelCollections, const OptionalText& missionType,
                              const OptionalText& missionName,
                              const OptionalRecord& additionalData) = 0;
    virtual void levelComplete(int level, int attempt, OptionalNumber score, OptionalNumber reward,
                               const OptionalTexts& levelCollections,
                               const OptionalText& missionType, const OptionalText& missionName,
                               const OptionalRecord& additionalData, OptionalFlag isTutorial) = 0;
};

// ---------------------------------------------------------------- the hub

// Configuration of the build, supplied from outside (never compiled in).
// An absent or empty value leaves its client unstarted.
struct ServiceSettings {
    std::optional<std::string> attributionToken;
    std::optional<std::string> adSdkKey;
    std::optional<std::string> analyticsSettingsPath;
};

class Services {
public:
    explicit Services(eng::Log& log) : log_(&log) {}

    // Any client may be left out (nullptr); calls meant for it are skipped.
    void installAttribution(std::shared_ptr<AttributionClient> client);
    void installAds(std::shared_ptr<AdsClient> client);
    void installGameAnalytics(std::shared_ptr<GameAnalyticsClient> client);
    void installAnalyticsKit(std::shared_ptr<AnalyticsKit> client);
    // Drops every client and forgets the start-up.
    void reset();

    // Starts the clients once per process, in the order the services expect.
    // `makeAttributionObject` creates the scene object that hosts the
    // attribution client; it runs only when that client is really started.
    // A client whose setting is missing is left unstarted with one log line.
    // Level events are still sent to it, as to every installed client: the game
    // never checks that a client is ready. A second call does nothing.
    void startUp(const ServiceSettings& settings, const std::string& deviceId,
                        std::function<void()> makeAttributionObject);
    bool startedUp() const { return startedUp_; }

    // Level events; `level` is the day number. Game analytics first, then the kit.
    void levelStarted(int level);
    void levelFailed(int level);
    void levelCompleted(int level);

    // Parts of the start-up, public so the order can be followed step by step.
    void InitAttribution(const std::string& appToken,
                                const std::function<void()>& makeAttributionObject);
    void callBacks();
    // The ad client's end-of-initialisation notice; the game shows no ads and
    // needs nothing from it.
    static void sdkConfiged(const SdkConfiguration& sdkConfiguration);

    // "level" followed by the number: level 7 gives "level7".
    static std::string stageText(int level);

private:
    // A client whose setting was missing gets none of the start-up calls (level
    // events still reach it, recorded as sent to a client never started).
    AttributionClient* attributionClient() const { return attributionOff_ ? nullptr : attribution_.get(); }
    AdsClient* adsClient() const { return adsOff_ ? nullptr : ads_.get(); }
    GameAnalyticsClient* gameAnalyticsClient() const { return gameAnalyticsOff_ ? nullptr : gameAnalytics_.get(); }

    eng::Log* log_;
    std::shared_ptr<AttributionClient> attribution_;
    std::shared_ptr<AdsClient> ads_;
    std::shared_ptr<GameAnalyticsClient> gameAnalytics_;
    std::shared_ptr<AnalyticsKit> kit_;
    bool startedUp_ = false;
    bool attributionOff_ = false;
    bool adsOff_ = false;
    bool gameAnalyticsOff_ = false;
};

}  // namespace dulcora
