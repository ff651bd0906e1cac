#pragma once
// Level codes: one line of text that lists the cakes on the board when a level
// begins. "0" (a header the reader never looks at), then per cake "," and ten
// "_"-separated whole numbers: reserved, rotation, x, y, degrees of pie types 0 to 5.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cake/PieTypes.h"

namespace dulcora {

// Fields of a cake's token: four, then one per pie type.
inline constexpr int kLevelCodeFields = 4 + pies::kCount;
// The name a breach of the plate's whole amount is reported under.
inline const std::string kAllDegreesField = "degrees of pie types 0 to " + std::to_string(pies::kCount - 1);

struct CakeEntry {
    float rotation = 0;
    int x = 0;
    int y = 0;
    std::array<float, pies::kCount> degrees{};
};

struct LevelCodeReadResult {
    std::vector<CakeEntry> cakes;  // in token order
    std::string error;             // empty when the code was read
    bool ok() const { return error.empty(); }
};

// Reads a level code for a board of the given size. Never indexes outside the
// board, never throws. A code that is malformed, puts a cake off the board or two
// cakes on one cell, or gives a cake an amount that cannot be shown is refused
// whole: no cakes, and an error naming the token, the field and the reason.
// Per-type totals that are not whole cakes are accepted (the remainder makes no order).
LevelCodeReadResult readLevelCode(std::string_view code, int graphWidth, int graphHeight);

// Shortest decimal text that reads back to the same float; whole values carry no
// decimal point or exponent: 60 -> "60", -60 -> "-60", 0.5 -> "0.5".
std::string floatText(float v);

// "0_<rotation>_<x>_<y>_<d0>_..._<d5>"
std::string levelCodeToken(const CakeEntry& c);

// "0", then "," and one token per cake, in the given order.
std::string writeLevelCode(const std::vector<CakeEntry>& cakes);

}  // namespace dulcora
