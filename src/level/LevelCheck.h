#pragma once
// Checks a level code against the rules every well-formed code keeps, listing
// every breach (not just the first) with its token and field, for authors.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cake/PieTypes.h"

namespace dulcora {

struct LevelBreach {
    int token = 0;        // 1 for the first cake token; 0 for the code as a whole
    std::string field;    // "x", "degrees of pie type 2", ... or "" for the whole token
    std::string text;     // the token as written (cut when long)
    std::string reason;
    std::string describe() const;
};

// Rules: ten whole-number fields a cake; cells on the board and never shared;
// each type's degrees a multiple of 60 from 0 to 360, 360 at most on a plate;
// each type's total over the board a multiple of 360.
std::vector<LevelBreach> checkLevelCode(std::string_view code, int graphWidth, int graphHeight);

// What the campaign's table promises of each built-in level.
struct LevelSummary {
    int cakes = 0;
    int emptyPlates = 0;
    std::array<int, pies::kCount> orders{};  // whole cakes per pie type
};
const std::vector<LevelSummary>& builtInLevelSummary();

// Every way built-in level `position` (from 0) strays from its summary row and
// from the table's shape: header and reserved field "0", rotations, amounts and
// the number of pie types on a plate. Empty when it keeps them all.
std::vector<std::string> checkBuiltInLevel(int position);

}  // namespace dulcora
