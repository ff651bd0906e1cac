// Runner scripts made of the runner's own commands: the input picks commands
// and their arguments (cells on and off the board, keys, buttons, pointer
// events anywhere on and off the screen, waits, screen sizes), so every input
// is a script a player or a tester could have written, and the search goes deep
// into play instead of into the reader. Each command runs or is refused with a
// message; after each, the state prints and a level's printed code reads back.
// Hints are left out: each runs the solver, which has fuzzing and tests of its
// own, and would take most of the time.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/Script.h"
#include "host/SimDriver.h"
#include "level/LevelControl.h"
#include "level/LevelCode.h"
#include "level/LevelTable.h"

namespace {

std::string number(FuzzedDataProvider& in, int low, int high) {
    return std::to_string(in.ConsumeIntegralInRange<int>(low, high));
}

// Mostly on the board, sometimes just off it, now and then far away.
std::string coordinate(FuzzedDataProvider& in, int size) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: return number(in, -3, size + 3);
        case 1: return number(in, -100000, 100000);
        default: return number(in, 0, size - 1);
    }
}

std::string pixel(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: return std::to_string(in.ConsumeFloatingPoint<float>());
        case 1: return number(in, -5000, 5000);
        default: return number(in, 0, 1920);
    }
}

std::vector<std::string> command(FuzzedDataProvider& in) {
    static const char* keys[] = {"R", "S", "F", "C", "Escape", "x", "", "r"};
    static const char* buttons[] = {"next", "sound", "restart", "hint", "nothing"};
    auto key = [&] { return std::string(keys[in.ConsumeIntegralInRange<int>(0, 7)]); };
    auto button = [&] { return std::string(buttons[in.ConsumeIntegralInRange<int>(0, 4)]); };
    const std::string x = coordinate(in, 4), y = coordinate(in, 6);
    switch (in.ConsumeIntegralInRange<int>(0, 19)) {
        case 0: case 1: case 2: return {"tap", x, y};
        case 3: return {"press", x, y};
        case 4: return {"move", x, y};
        case 5: return {"release", x, y};
        case 6: return {"key", key()};
        case 7: case 8: {
            // Short waits, as a player's; the reader's own bound is a day.
            const int tenths = in.ConsumeIntegralInRange<int>(0, 30);
            return {"wait", std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)};
        }
        case 9: return {"frames", number(in, 0, 90)};
        case 10: return {"code"};
        case 11: return {"state"};
        case 12: return {"screen"};
        case 13: return {"button", button()};
        case 14: return {"where", x, y};
        case 15: return {"tap", x, y};
        case 16: {
            static const char* kinds[] = {"down", "up", "move"};
            return {"input", kinds[in.ConsumeIntegralInRange<int>(0, 2)], pixel(in), pixel(in)};
        }
        case 17: return {"input", "key", key()};
        case 18: return {"input", "button", button()};
        default: return {"input", "size", number(in, -10, 9000), number(in, -10, 9000)};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    dulcora::SimOptions o;
    // A built-in level, or the app itself from its menu (progress in memory only).
    const auto& table = dulcora::builtInLevelCodes();
    const int pick = in.ConsumeIntegralInRange<int>(-1, static_cast<int>(table.size()) - 1);
    if (pick >= 0) o.level = table[static_cast<std::size_t>(pick)];
    o.drag = in.ConsumeBool();
    o.seed = in.ConsumeIntegral<uint8_t>();
    dulcora::SimDriver sim(o);
    std::ostringstream out;
    dulcora::ScriptRunner runner(sim, out);
    for (int n = 0; n < 200 && in.remaining_bytes() > 0; ++n) {
        try {
            runner.run(command(in));
        } catch (const dulcora::ScriptError& e) {
            if (e.message.empty()) std::abort();  // a refusal always says why
        }
        (void)sim.state().dump();
        if (const dulcora::LevelControl* gm = sim.manager(); gm && gm->setupError.empty()) {
            const std::string code = sim.code();
            if (!dulcora::readLevelCode(code, gm->GraphWidth, gm->GraphHeight).ok()) std::abort();
        }
    }
    return 0;
}
