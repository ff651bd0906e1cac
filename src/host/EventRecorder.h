#pragma once
// Stand-ins for the four service client packages that keep a record instead of
// talking to a service: every call becomes one JSON object on its own line,
// appended to "events.jsonl" in the data folder, in the order the calls came
// (the file is never followed through a link, and past 256 KB it becomes
// "events.previous.jsonl" and a new one starts).
// Each line names the `client` and the `call` and carries the call's arguments
// by name; absent arguments are written as null. Secrets never reach the file:
// a start-up call that receives one records only whether it was `configured`.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "services/Services.h"

namespace eng {
class Log;
}

namespace dulcora {

class EventRecorder {
public:
    // Hears every line, without its newline, as it is recorded.
    using Listener = std::function<void(const std::string& line)>;

    // Trouble writing the record is reported once, to `log` (again after it
    // has worked once more). Without `keepFile` only the listener hears the calls.
    EventRecorder(const std::filesystem::path& dataFolder, eng::Log& log, Listener listener = {},
                  bool keepFile = true);

    static constexpr const char* kFileName = "events.jsonl";
    // At kLimitBytes the record becomes the older one, so the two stay bounded.
    static constexpr const char* kOlderFileName = "events.previous.jsonl";
    static constexpr std::size_t kLimitBytes = 256 * 1024;

    std::shared_ptr<AttributionClient> attribution() const;
    std::shared_ptr<AdsClient> ads() const;
    std::shared_ptr<GameAnalyticsClient> gameAnalytics() const;
    std::shared_ptr<AnalyticsKit> analyticsKit() const;

    // Installs all four recording clients into a session's `Services` hub.
    void installAll(Services& services) const;

    const std::filesystem::path& eventFile() const;

    struct Sink;

private:
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<AttributionClient> attribution_;
    std::shared_ptr<AdsClient> ads_;
    std::shared_ptr<GameAnalyticsClient> gameAnalytics_;
    std::shared_ptr<AnalyticsKit> kit_;
};

}  // namespace dulcora
