/*
 * Turns floats into text without an exponent and parses them back, through <charconv> where the
 * library has its floating-point part and through snprintf and strtof elsewhere. The feature macro
 * picks one pair of public functions at compile time, while the fallbacks are compiled either way;
 * floatToText also drops to its fallback when to_chars reports an error. Both parsers touch the
 * caller's value only on success.
 */
#include "engine/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace eng {
namespace detail {

std::string floatToTextFallback(float v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // The longest text is that of a whole value: the largest float has 39 digits, which fit with a
    // sign and terminator.
    char buffer[64];
    // A whole value is printed exactly; every float at or above 2^24 is one.
    if (v == std::trunc(v)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", double(v));
        return buffer;
    }
    // The fewest significant digits that read back, then laid out without an exponent.
    int precision = 0;
    // Nine significant digits tell any two floats apart, so precision 8 is the last one needed.
    // 0.1 stops at precision 0, since "1e-01" already reads back.
    for (; precision < 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, double(v));
        if (std::strtof(buffer, nullptr) == v) break;
    }
    const std::string sci = buffer;
    const bool negative = sci[0] == '-';
    const std::size_t at = negative ? 1 : 0;
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = at; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string out = negative ? "-" : "";
    const int count = int(digits.size());
    if (exponent >= count - 1) {
        out += digits + std::string(std::size_t(exponent - (count - 1)), '0');
    } else if (exponent >= 0) {
        // 1.5 arrives as "1.5e+00": digits "15" and exponent 0 split into "1" and "5".
        out += digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));
    } else {
        // 0.05 arrives as "5e-02": exponent -2 puts one zero after the point, before the 5.
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    return out;
}

const char* textToFloatFallback(const char* first, const char* last, float& value) {
    // Find how much of the text has the shape of a number, as from_chars would.
    const char* p = first;
    auto digit = [&](const char* q) { return q < last && *q >= '0' && *q <= '9'; };
    if (p < last && *p == '-') ++p;
    const char* mantissa = p;
    while (digit(p)) ++p;
    bool any = p > mantissa;
    if (p < last && *p == '.') {
        ++p;
        while (digit(p)) {
            ++p;
            any = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "-" and "." do not.
    if (!any) return nullptr;
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '-' || *q == '+')) ++q;
        // An exponent counts only with a digit in it: "2e" reads as 2 and leaves the "e" unread.
        if (digit(q)) {
            while (digit(q)) ++q;
            p = q;
        }
    }
    // strtof needs a terminated string, which the caller's range need not be.
    const std::string text(first, p);
    errno = 0;
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return nullptr;
    // ERANGE can also report underflow, so only a result that overflowed to infinity is refused.
    if (errno == ERANGE && std::isinf(read)) return nullptr;
    value = read;
    return p;
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)

std::string floatToText(float v) {
    char buffer[128];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (ec != std::errc()) return detail::floatToTextFallback(v);
    return std::string(buffer, end);
}

const char* textToFloat(const char* first, const char* last, float& value) {
    float read = 0;
    auto [end, ec] = std::from_chars(first, last, read);
    if (ec != std::errc()) return nullptr;
    value = read;
    return end;
}

#else

std::string floatToText(float v) { return detail::floatToTextFallback(v); }

const char* textToFloat(const char* first, const char* last, float& value) {
    return detail::textToFloatFallback(first, last, value);
}

#endif

}  // namespace eng
