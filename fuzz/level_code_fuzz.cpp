// libFuzzer target for the level code reader. Build and run from the repository root:
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc \
//     fuzz/level_code_fuzz.cpp src/level/LevelCode.cpp -o /tmp/level_code_fuzz
//   /tmp/level_code_fuzz -max_total_time=60
// Any code either is refused with a message and no cakes, or gives cakes that
// stand on the board, one per cell, with showable amounts, and that write out
// to a code reading back to the same cakes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

#include "level/LevelCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes pick the board, so off-board checks see many sizes.
    const int width = data[0] % 9;
    const int height = data[1] % 9;
    std::string_view code(reinterpret_cast<const char*>(data + 2), size - 2);

    auto r = dulcora::readLevelCode(code, width, height);
    if (!r.ok()) {
        if (!r.cakes.empty()) std::abort();
        return 0;
    }
    std::set<std::pair<int, int>> cells;
    for (const auto& c : r.cakes) {
        if (c.x < 0 || c.x >= width || c.y < 0 || c.y >= height) std::abort();
        if (!cells.emplace(c.x, c.y).second) std::abort();
        float plate = 0;
        for (float d : c.degrees) {
            if (d < 0 || d > 360) std::abort();
            plate += d;
        }
        if (plate > 360) std::abort();
    }
    auto again = dulcora::readLevelCode(dulcora::writeLevelCode(r.cakes), width, height);
    if (!again.ok() || again.cakes.size() != r.cakes.size()) std::abort();
    for (std::size_t i = 0; i < r.cakes.size(); ++i) {
        const auto& a = r.cakes[i];
        const auto& b = again.cakes[i];
        if (a.rotation != b.rotation || a.x != b.x || a.y != b.y || a.degrees != b.degrees) std::abort();
    }
    return 0;
}
