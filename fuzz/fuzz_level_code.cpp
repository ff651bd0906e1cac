// Any text as a level code: read it without a fault; a refused code places
// nothing and says why in a short, printable message; what was read stands on
// the board, one cake a cell, with amounts from 0 to 360 and at most 360 a
// plate, and is written to a code that reads back to the same cakes.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "level/LevelCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string code(reinterpret_cast<const char*>(data), size);
    const dulcora::LevelCodeReadResult read = dulcora::readLevelCode(code, 4, 6);
    if (!read.ok()) {
        if (!read.cakes.empty()) std::abort();  // a refused code places nothing
        if (read.error.size() > 400) std::abort();  // errors quote short excerpts only
        for (char c : read.error)
            if (static_cast<unsigned char>(c) < 0x20) std::abort();
        return 0;
    }
    std::set<std::pair<int, int>> cells;
    for (const auto& c : read.cakes) {
        if (c.x < 0 || c.x >= 4 || c.y < 0 || c.y >= 6) std::abort();
        if (!cells.emplace(c.x, c.y).second) std::abort();
        float plate = 0;
        for (float d : c.degrees) {
            if (d < 0 || d > 360) std::abort();
            plate += d;
        }
        if (plate > 360) std::abort();
    }
    const std::string written = dulcora::writeLevelCode(read.cakes);
    const dulcora::LevelCodeReadResult again = dulcora::readLevelCode(written, 4, 6);
    if (!again.ok() || again.cakes.size() != read.cakes.size()) std::abort();
    for (size_t i = 0; i < read.cakes.size(); ++i) {
        const auto& a = read.cakes[i];
        const auto& b = again.cakes[i];
        if (a.x != b.x || a.y != b.y || a.rotation != b.rotation || a.degrees != b.degrees) std::abort();
    }
    return 0;
}
