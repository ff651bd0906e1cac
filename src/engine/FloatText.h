#pragma once
// Floats as text and back, the one place that does it. Level codes, merge
// entries and cake codes carry floats, and some standard libraries still lack
// the floating-point <charconv>; the fallback gives the same text.
#include <string>

namespace eng {

// The shortest fixed-notation text that reads back as exactly `v` (whole
// values keep all their digits, no exponent): 1.5 -> "1.5", 1e8 -> "100000000".
std::string floatToText(float v);

// Reads a float at the start of [first, last): an optional minus, digits with
// an optional point, an optional exponent (no plus sign, no spaces, as
// std::from_chars). Returns one past what was read, or nullptr (with `value`
// unchanged) when no number starts there or it does not fit a float.
const char* textToFloat(const char* first, const char* last, float& value);

namespace detail {
// The library-free versions, used where <charconv> has no floats; public so
// tests can hold them against <charconv> where it has.
std::string floatToTextFallback(float v);
const char* textToFloatFallback(const char* first, const char* last, float& value);
}  // namespace detail

}  // namespace eng
