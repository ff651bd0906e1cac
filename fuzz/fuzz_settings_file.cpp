// Any bytes as services.cfg: read without a fault, and the log never depends
// on a value: the same file with every value replaced logs the very same lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "host/ServiceSettingsLoader.h"

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Every non-empty value (the text after the first "=" of a line) becomes "X".
std::string withValuesHidden(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !blank(line.substr(eq + 1))) line = line.substr(0, eq + 1) + "X";
        out += line;
        if (!last) out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Log log, hidden;
    const dulcora::ServiceSettingsFile file = dulcora::readServiceSettingsText(text, log);
    dulcora::readServiceSettingsText(withValuesHidden(text), hidden);
    for (const auto* value : {&file.attributionToken, &file.adSdkKey, &file.analyticsSettings})
        if (*value && (*value)->empty()) std::abort();  // an empty value reads as not given
    if (log.lines() != hidden.lines()) std::abort();
    return 0;
}
