// Float text: the library-free fallback must print and read exactly what
// <charconv> does, since level codes and merge entries are compared as text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/FloatText.h"

namespace {

// Checks the float printer and reader against fixed texts, then sends generated values through the
// fallback printer and back through the fallback reader, and last feeds the readers short, partial
// and malformed texts. Each table row is run through both the normal entry point and the fallback,
// so the two are held to the same answers.
struct Known {
    float value;
    const char* text;
};

TEST(FloatText, KnownValuesPrintTheSameEitherWay) {
    // The texts are the shortest digits that still identify the float, never with an exponent:
    // 0.1f gives "0.1", not "0.100000001", and 1e-7f gives "0.0000001".
    const Known cases[] = {
        {1.5f, "1.5"},         {60.0f, "60"},          {-90.0f, "-90"},     {0.1f, "0.1"},
        {359.99f, "359.99"},   {1e8f, "100000000"},    {0.00125f, "0.00125"}, {-0.5f, "-0.5"},
        {123.456f, "123.456"}, {16777216.0f, "16777216"}, {1e-7f, "0.0000001"}, {0.3f, "0.3"},
    };
    for (const Known& k : cases) {
        EXPECT_EQ(eng::floatToText(k.value), k.text) << k.text;
        EXPECT_EQ(eng::detail::floatToTextFallback(k.value), k.text) << k.text;
    }
}

// Bit patterns spread over the whole float range, plus the game's own kind of
// numbers (degrees and their thirds), compared with <charconv> where it has floats.
TEST(FloatText, FallbackMatchesTheLibraryAndReadsBack) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        float v;
        if (i % 2) {
            const uint32_t b = bits(rng);
            std::memcpy(&v, &b, sizeof v);
            // An exponent field of all ones is an infinity or NaN; a NaN would fail the equality
            // below even after a perfect round trip.
            if (!std::isfinite(v)) continue;
        } else {
            // The cast to int comes before the subtraction, which would wrap in unsigned
            // arithmetic. Here i is even, so the divisors are 1, 3, 5, 7, 9 and 11.
            v = float(int(bits(rng) % 7201) - 3600) / float(1 + i % 12);
        }
        const std::string text = eng::detail::floatToTextFallback(v);
#if defined(__cpp_lib_to_chars)
        char buffer[128];
        // With no precision given, to_chars writes the shortest text that reads back to the same
        // float.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
        ASSERT_EQ(ec, std::errc());
        ASSERT_EQ(text, std::string(buffer, end)) << "bits of the value differ in print";
#endif
        float back = 0;
        const char* stop = eng::detail::textToFloatFallback(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(stop, text.data() + text.size()) << text;
        ASSERT_EQ(back, v) << text;
    }
}

struct Read {
    const char* text;
    // Counts characters taken, not text length: "5e" uses 1, as an exponent without digits is left
    // unread.
    std::size_t used;  // 0: refused
    float value;
};

TEST(FloatText, ReadingStopsWhereTheNumberEnds) {
    const Read cases[] = {
        {"12.5_3", 4, 12.5f}, {"-60", 3, -60.0f}, {"7", 1, 7.0f},     {"2e3x", 3, 2000.0f}, {"5e", 1, 5.0f},
        {".5", 2, 0.5f},      {"1.", 2, 1.0f},    {"+1", 0, 0},       {"", 0, 0},           {"_4", 0, 0},
        {"-", 0, 0},          {" 1", 0, 0},       {"1e99", 0, 0},     {"3.25E-2", 7, 0.0325f},
    };
    for (const Read& r : cases) {
        const char* first = r.text;
        const char* last = r.text + std::strlen(r.text);
        for (bool fallback : {false, true}) {
            // No row expects -1234, so a write on refusal, as for the overflowing "1e99", would
            // show.
            float v = -1234.0f;
            const char* end = fallback ? eng::detail::textToFloatFallback(first, last, v)
                                       : eng::textToFloat(first, last, v);
            if (r.used == 0) {
                EXPECT_EQ(end, nullptr) << r.text;
                EXPECT_EQ(v, -1234.0f) << "a refused text must leave the value alone: " << r.text;
            } else {
                // Stops here on null, since the subtraction below needs a pointer into the text.
                ASSERT_NE(end, nullptr) << r.text;
                EXPECT_EQ(std::size_t(end - first), r.used) << r.text;
                EXPECT_EQ(v, r.value) << r.text;
            }
        }
    }
}

}  // namespace
