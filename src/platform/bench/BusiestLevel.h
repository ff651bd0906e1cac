#pragma once
// The built-in level with the most on its board (plates and the wedges on
// them), which the drawing benchmarks measure as the worst case.
#include <string>

#include "level/LevelCode.h"
#include "level/LevelSettings.h"
#include "level/LevelTable.h"

inline const std::string& busiestLevel() {
    static const std::string code = [] {
        std::string best;
        int bestLoad = -1;
        for (const std::string& c : dulcora::builtInLevelCodes()) {
            const auto read = dulcora::readLevelCode(c, dulcora::kBoardWidth, dulcora::kBoardHeight);
            if (!read.ok()) continue;
            int load = 0;
            for (const auto& cake : read.cakes) {
                load += 4;  // shadow, rim, dish and well
                for (float d : cake.degrees) load += static_cast<int>(d) / 60;
            }
            if (load > bestLoad) {
                bestLoad = load;
                best = c;
            }
        }
        return best;
    }();
    return code;
}
