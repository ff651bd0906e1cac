#pragma once
// The pieces of a level code's text that the reader and the checker share, so
// both agree on what a token, a field and a whole number are.
#include <string>
#include <string_view>
#include <vector>

namespace dulcora::levelcode {

// Splits at every separator; empty pieces are kept, so "a,,b" has three.
std::vector<std::string_view> split(std::string_view text, char separator);

// "reserved", "rotation", "x", "y", then "degrees of pie type N".
std::string fieldName(int field);

enum class WholeNumber { ok, notANumber, outOfRange };

// A decimal whole number with an optional leading sign and nothing else around it.
WholeNumber parseWhole(std::string_view text, int& value);

}  // namespace dulcora::levelcode
