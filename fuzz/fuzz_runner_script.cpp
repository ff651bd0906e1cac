// Any text as a runner script, carried out on a level: every line either runs
// or is refused with a message, never a fault. Long waits are shortened first
// so one input cannot play for hours; everything else reaches the reader as is.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/Script.h"
#include "host/SimDriver.h"

namespace {

void shorten(std::vector<std::string>& words) {
    if (words.size() != 2) return;
    const double limit = words[0] == "wait" ? 2 : words[0] == "frames" ? 120 : -1;
    if (limit < 0) return;
    char* end = nullptr;
    const double v = std::strtod(words[1].c_str(), &end);
    if (end && *end == '\0' && v > limit) words[1] = words[0] == "wait" ? "2" : "120";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    dulcora::SimOptions o;
    o.level = "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0,0_60_2_2_60_60_0_0_0_0";
    dulcora::SimDriver sim(o);
    std::ostringstream out;
    dulcora::ScriptRunner runner(sim, out);
    std::istringstream in(text);
    std::string line;
    for (int n = 0; n < 64 && std::getline(in, line); ++n) {
        std::vector<std::string> words = dulcora::scriptWords(line);
        shorten(words);
        try {
            runner.run(words);
        } catch (const dulcora::ScriptError& e) {
            if (e.message.empty()) std::abort();  // a refusal always says why
        }
    }
    return 0;
}
