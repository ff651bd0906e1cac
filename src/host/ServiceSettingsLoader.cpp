/*
 * Gathers three optional service settings from services.cfg and from environment variables.
 * readFile fetches the text and readServiceSettingsText sorts it into raw values;
 * loadServiceSettings then picks a source for each setting, checks the value it picked and copies
 * it into the result only when it passes. Trouble with one setting is logged, leaves that one
 * absent and does not touch the others.
 */
#include "host/ServiceSettingsLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/Log.h"
#include "progress/SafeFile.h"

namespace dulcora {
namespace {

constexpr const char* kFileName = "services.cfg";
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// Lines are split at '\n' alone, so the '\r' in this set is what makes files with Windows line
// ends work. All-blank text must return early, as substr would throw for a start of npos.
std::string trim(const std::string& s) {
    const char* space = " \t\r\n";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// Diagnostics name the line, never its contents: a mistyped line may well hold a key.
ServiceSettingsFile readFile(const std::filesystem::path& dataFolder, eng::Log& log) {
    const SmallFileRead read = readSmallFile((dataFolder / kFileName).string(), kLargestSettingsFile);
    // A missing file is a normal state and gives empty settings without a log line. The other
    // failures give the same result but say why; failed leaves the switch for the message after
    // it.
    switch (read.status) {
        case SmallFileRead::ok: return readServiceSettingsText(read.content, log);
        case SmallFileRead::missing: return {};
        case SmallFileRead::notRegular:
            log.write(std::string("services: services.cfg is ") +
                      (read.folder ? "a folder" : "not a regular file") +
                      ", not a settings file; its settings are ignored");
            return {};
        case SmallFileRead::tooLarge:
            log.write("services: services.cfg is larger than a settings file can be; its settings are ignored");
            return {};
        case SmallFileRead::failed: break;
    }
    log.write("services: cannot read services.cfg (" + read.reason + "); its settings are ignored");
    return {};
}

struct Chosen {
    std::optional<std::string> value;
    std::string source;  // for diagnostics: where the value came from
};

// A non-empty environment value wins whatever its form, since the form is checked only later. A
// variable set to "" counts as unset and lets the file's value through, and an empty lookup
// function skips the environment.
Chosen choose(const EnvironmentLookup& environment, const char* variable,
              const std::optional<std::string>& fromFile) {
    if (environment) {
        std::optional<std::string> env = environment(variable);
        if (env && !env->empty()) return {std::move(env), variable};
    }
    if (fromFile) return {fromFile, kFileName};
    return {};
}

// The error_code overload turns a missing path into false instead of an exception. Opening the
// file then shows whether this process may read it, which its type alone does not.
bool readableFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path);
    return static_cast<bool>(in);
}

}  // namespace

ServiceSettingsFile readServiceSettingsText(std::string_view text, eng::Log& log) {
    ServiceSettingsFile values;
    // Some editors begin a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Ties a key's text to the field it fills. A givenOn of 0 means not seen yet, which cannot
    // clash with a real line because lineNo is raised to 1 before its first use. A new key needs a
    // row in the table and its name in the unknown-key message.
    struct Key {
        const char* name;
        std::optional<std::string> ServiceSettingsFile::*member;
        int givenOn = 0;
    };
    Key keys[] = {{"attribution_token", &ServiceSettingsFile::attributionToken},
                  {"ad_sdk_key", &ServiceSettingsFile::adSdkKey},
                  {"analytics_settings", &ServiceSettingsFile::analyticsSettings}};
    int lineNo = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim(std::string(text.substr(start, end - start)));
        start = end + 1;
        ++lineNo;
        // Only a '#' at the start makes a comment; in "analytics_settings = a#b.cfg" it belongs to
        // the value.
        if (line.empty() || line[0] == '#') continue;
        // The first '=' divides the line, so a value may hold more of them: "analytics_settings =
        // x=y" gives x=y.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            log.write("services: services.cfg line " + std::to_string(lineNo) + ": expected key = value; line ignored");
            continue;
        }
        const std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        Key* known = nullptr;
        for (Key& k : keys)
            if (key == k.name) known = &k;
        if (!known) {
            log.write("services: services.cfg line " + std::to_string(lineNo) +
                      ": unknown key (known: attribution_token, ad_sdk_key, analytics_settings); line ignored");
            continue;
        }
        if (known->givenOn != 0)
            log.write("services: services.cfg line " + std::to_string(lineNo) + ": " + known->name +
                      " was already given on line " + std::to_string(known->givenOn) + "; the later line is used");
        known->givenOn = lineNo;
        // An empty value reads as "not given", so the key may stay in the file as a template.
        values.*(known->member) = value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
    }
    return values;
}

// Plain range tests keep the result independent of the locale, which std::isalnum would not.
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
            // Copied at once, because a later change to the environment may invalidate the pointer
            // getenv returned.
            return std::string(value);
        },
        log);
}

ServiceSettings loadServiceSettings(const std::filesystem::path& dataFolder,
                                    const EnvironmentLookup& environment, eng::Log& log) {
    // Read even when the environment supplies all three settings, so warnings about the file still
    // appear.
    const ServiceSettingsFile file = readFile(dataFolder, log);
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
