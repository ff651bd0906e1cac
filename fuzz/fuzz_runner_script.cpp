// Any text as a runner script: every line is read without a fault, and a line
// that reads is a command the runner can carry out as it stands.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/RunnerScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const dulcora::RunnerLine line = dulcora::readRunnerLine(text.substr(start, end - start), 4, 6);
        if (line.command && !line.error.empty()) std::abort();
        if (line.command) {
            const dulcora::RunnerCommand& c = *line.command;
            using K = dulcora::RunnerCommand;
            const bool cell = c.kind == K::tap || c.kind == K::press || c.kind == K::move || c.kind == K::release ||
                              c.kind == K::where;
            if (cell && (c.x < 0 || c.x >= 4 || c.y < 0 || c.y >= 6)) std::abort();
            if (c.kind == K::frames && (c.count < 0 || c.count > 10000000)) std::abort();
            if (c.kind == K::wait && !(c.seconds >= 0 && c.seconds <= 1e6)) std::abort();
        }
        start = end + 1;
    }
    return 0;
}
