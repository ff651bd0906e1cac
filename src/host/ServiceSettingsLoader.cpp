#include "host/ServiceSettingsLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/Log.h"

namespace dulcora {
namespace {

constexpr const char* kFileName = "services.cfg";

std::string trim(const std::string& s) {
    const char* space = " \t\r\n";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

struct FileValues {
    std::optional<std::string> attributionToken;
    std::optional<std::string> adSdkKey;
    std::optional<std::string> analyticsSettings;
};

// Diagnostics name the line, never its contents: a mistyped line may well hold a key.
FileValues readFile(const std::filesystem::path& dataFolder, eng::Log& log) {
    FileValues values;
    const std::filesystem::path path = dataFolder / kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return values;
    std::ifstream in(path);
    if (!in) {
        log.write("services: cannot read services.cfg; its settings are ignored");
        return values;
    }
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            log.write("services: services.cfg line " + std::to_string(lineNo) +
                            ": expected key = value; line ignored");
            continue;
        }
        const std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        // An empty value reads as "not given", so the key may stay in the file as a template.
        std::optional<std::string> given =
            value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
        if (key == "attribution_token") {
            values.attributionToken = given;
        } else if (key == "ad_sdk_key") {
            values.adSdkKey = given;
        } else if (key == "analytics_settings") {
            values.analyticsSettings = given;
        } else {
            log.write("services: services.cfg line " + std::to_string(lineNo) +
                            ": unknown key (known: attribution_token, ad_sdk_key, "
                            "analytics_settings); line ignored");
        }
    }
    return values;
}

struct Chosen {
    std::optional<std::string> value;
    std::string source;  // for diagnostics: where the value came from
};

Chosen choose(const EnvironmentLookup& environment, const char* variable,
              const std::optional<std::string>& fromFile) {
    if (environment) {
        std::optional<std::string> env = environment(variable);
        if (env && !env->empty()) return {std::move(env), variable};
    }
    if (fromFile) return {fromFile, kFileName};
    return {};
}

bool readableFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path);
    return static_cast<bool>(in);
}

}  // namespace

bool isAttributionTokenForm(const std::string& value) {
    return value.size() == 12 && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

bool isAdSdkKeyForm(const std::string& value) {
    return value.size() == 86 && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-';
           });
}

ServiceSettings loadServiceSettings(const std::filesystem::path& dataFolder, eng::Log& log) {
    return loadServiceSettings(
        dataFolder,
        [](const std::string& name) -> std::optional<std::string> {
            const char* value = std::getenv(name.c_str());
            if (!value) return std::nullopt;
            return std::string(value);
        },
        log);
}

ServiceSettings loadServiceSettings(const std::filesystem::path& dataFolder,
                                    const EnvironmentLookup& environment, eng::Log& log) {
    const FileValues file = readFile(dataFolder, log);
    ServiceSettings settings;

    // A malformed override is dropped, not replaced by the file's value: falling
    // back quietly could report to a service the operator meant to switch away from.
    Chosen token = choose(environment, "DULCORA_ATTRIBUTION_TOKEN", file.attributionToken);
    if (token.value) {
        if (isAttributionTokenForm(*token.value)) {
            settings.attributionToken = std::move(token.value);
        } else {
            log.write("services: attribution app token from " + token.source +
                            " is malformed (expected 12 lower-case letters or digits); ignored");
        }
    }

    Chosen key = choose(environment, "DULCORA_AD_SDK_KEY", file.adSdkKey);
    if (key.value) {
        if (isAdSdkKeyForm(*key.value)) {
            settings.adSdkKey = std::move(key.value);
        } else {
            log.write("services: ad SDK key from " + key.source +
                            " is malformed (expected 86 letters, digits or '-'); ignored");
        }
    }

    Chosen record = choose(environment, "DULCORA_ANALYTICS_SETTINGS", file.analyticsSettings);
    if (record.value) {
        std::filesystem::path path = *record.value;
        // A path in the file is read from the data folder, where the file itself lives.
        if (record.source == kFileName && path.is_relative()) path = dataFolder / path;
        if (readableFile(path)) {
            settings.analyticsSettingsPath = path.string();
        } else {
            log.write("services: game-analytics settings file from " + record.source +
                            " is not a readable file; ignored");
        }
    }
    return settings;
}

}  // namespace dulcora
