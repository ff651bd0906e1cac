#pragma once
// Where the service settings come from: "services.cfg" in the data folder
// (lines `key = value`, `#` starts a comment line; keys attribution_token,
// ad_sdk_key, analytics_settings) and the environment variables
// DULCORA_ATTRIBUTION_TOKEN, DULCORA_AD_SDK_KEY and DULCORA_ANALYTICS_SETTINGS,
// which win over the file. A value of the wrong form is dropped with a log line
// that names the setting but never shows the value. There are no defaults: a
// setting nobody supplies stays absent and its client is not started.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/Services.h"

namespace eng {
class Log;
}

namespace dulcora {

// Looks a variable up; absent when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the process environment.
// Reads the process environment. What is wrong with a setting goes to `log`.
ServiceSettings loadServiceSettings(const std::filesystem::path& dataFolder, eng::Log& log);
ServiceSettings loadServiceSettings(const std::filesystem::path& dataFolder,
                                    const EnvironmentLookup& environment, eng::Log& log);

// What services.cfg itself gives, before the environment and the checks of form.
struct ServiceSettingsFile {
    std::optional<std::string> attributionToken;
    std::optional<std::string> adSdkKey;
    std::optional<std::string> analyticsSettings;
};
// Reads the text of services.cfg: an optional UTF-8 byte-order mark, then lines
// `key = value`; a key given twice is warned about and the later line wins.
ServiceSettingsFile readServiceSettingsText(std::string_view text, eng::Log& log);

// The forms the services accept.
bool isAttributionTokenForm(const std::string& value);  // 12 of a-z, 0-9
bool isAdSdkKeyForm(const std::string& value);          // 86 of A-Z, a-z, 0-9, '-'

}  // namespace dulcora
