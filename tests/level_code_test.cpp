/*
 * Checks level text in both directions: a comma-separated code is read into a list of cakes, and
 * such a list is written back as text. Accepted codes are compared with the expected cakes, and
 * several are written again to see that the same text returns. Refused codes go through one table,
 * where each row names pieces the error must contain and the result must hold no cakes. The later
 * tests cover number formatting, token order, the built-in levels and the length and escaping of
 * error excerpts. No test changes shared data, so they can run in any order.
 */
#include "level/LevelCode.h"
#include "level/LevelTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using dulcora::CakeEntry;
using dulcora::floatText;
using dulcora::levelCodeToken;
using dulcora::readLevelCode;
using dulcora::writeLevelCode;

namespace {

// Most reads use this board, so valid columns are 0 to 3 and valid rows 0 to 5. The limits quoted
// in the refusal table depend on these two values.
constexpr int kW = 4;
constexpr int kH = 6;
// The part before the first comma is the header. Each later token holds a reserved field,
// rotation, x, y and six amounts in degrees, so the second cake here is turned by 120, stands on
// (1, 1) and holds 120 of type 0.
const std::string kFirstLevel = "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0";

// The arguments follow the order of a token's fields, leaving out the reserved one.
CakeEntry cake(float rotation, int x, int y, std::array<float, 6> degrees) {
    CakeEntry c;
    c.rotation = rotation;
    c.x = x;
    c.y = y;
    c.degrees = degrees;
    return c;
}

// Exact float comparison is enough here because the values are small whole numbers, which a float
// holds without rounding.
void expectSame(const CakeEntry& a, const CakeEntry& b) {
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.degrees, b.degrees);
}

}  // namespace

TEST(LevelCodeRead, FirstLevelGivesTwoCakesAndOneOrderOfTypeZero) {
    auto r = readLevelCode(kFirstLevel, kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.cakes.size(), 2u);
    expectSame(r.cakes[0], cake(0, 1, 4, {240, 0, 0, 0, 0, 0}));
    expectSame(r.cakes[1], cake(120, 1, 1, {120, 0, 0, 0, 0, 0}));

    // Sums each pie type over all plates: 240 + 120 gives 360 of type 0, exactly one whole cake
    // and so one order.
    std::array<float, 6> totals{};
    for (const auto& c : r.cakes)
        for (int k = 0; k < 6; ++k) totals[k] += c.degrees[k];
    EXPECT_EQ(totals, (std::array<float, 6>{360, 0, 0, 0, 0, 0}));
}

TEST(LevelCodeRead, FirstLevelWritesBackTheSameText) {
    auto r = readLevelCode(kFirstLevel, kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(writeLevelCode(r.cakes), kFirstLevel);
}

TEST(LevelCodeRead, HeaderIsNeverLookedAt) {
    // The body starts with its own comma, so an empty header still leaves an empty first piece to
    // skip and the cakes stay tokens 1 and 2.
    const std::string body = ",0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0";
    auto reference = readLevelCode(kFirstLevel, kW, kH);
    for (std::string header : {"", "abc", "-5", "0_0_1", "  "}) {
        auto r = readLevelCode(header + body, kW, kH);
        ASSERT_TRUE(r.ok()) << "header \"" << header << "\": " << r.error;
        ASSERT_EQ(r.cakes.size(), 2u);
        expectSame(r.cakes[0], reference.cakes[0]);
        expectSame(r.cakes[1], reference.cakes[1]);
    }
}

TEST(LevelCodeRead, ReservedFieldTakesAnyWholeNumber) {
    auto seven = readLevelCode("0,7_0_1_4_240_0_0_0_0_0", kW, kH);
    auto zero = readLevelCode("0,0_0_1_4_240_0_0_0_0_0", kW, kH);
    ASSERT_TRUE(seven.ok()) << seven.error;
    ASSERT_TRUE(zero.ok()) << zero.error;
    expectSame(seven.cakes[0], zero.cakes[0]);
    // The writer always puts 0 there.
    EXPECT_EQ(writeLevelCode(seven.cakes), "0,0_0_1_4_240_0_0_0_0_0");
}

TEST(LevelCodeRead, FieldsAfterTheTenthAreIgnored) {
    // The extra fields include letters and an empty one after the last underscore, so they must be
    // skipped without being parsed as numbers.
    auto r = readLevelCode("0,0_0_1_4_240_0_0_0_0_0_junk_99_", kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.cakes.size(), 1u);
    expectSame(r.cakes[0], cake(0, 1, 4, {240, 0, 0, 0, 0, 0}));
}

TEST(LevelCodeRead, NegativeRotationStaysNegative) {
    auto r = readLevelCode("0,0_-60_3_3_120_0_0_0_0_0", kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    // The angle must not be turned into the equal 300, or the code would no longer write back as
    // the same text.
    EXPECT_EQ(r.cakes[0].rotation, -60.0f);
    EXPECT_EQ(writeLevelCode(r.cakes), "0,0_-60_3_3_120_0_0_0_0_0");
}

TEST(LevelCodeRead, SignsAreOptional) {
    // The amount "-0" may become a negative zero, which still compares equal to 0.
    auto r = readLevelCode("0,+0_+300_+2_+0_+60_-0_0_0_0_0", kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    expectSame(r.cakes[0], cake(300, 2, 0, {60, 0, 0, 0, 0, 0}));
}

TEST(LevelCodeRead, EmptyPlateIsACake) {
    auto r = readLevelCode("0,0_0_2_2_0_0_0_0_0_0", kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.cakes.size(), 1u);
    // A plate with six zero amounts still gives an entry, so it is not dropped as blank.
    EXPECT_EQ(r.cakes[0].degrees, (std::array<float, 6>{}));
    EXPECT_EQ(levelCodeToken(r.cakes[0]), "0_0_2_2_0_0_0_0_0_0");
}

TEST(LevelCodeRead, HeaderAloneIsABoardWithoutCakes) {
    // Without a comma there is no cake token at all. An empty token after a comma is different and
    // is refused in the table below.
    for (std::string code : {"0", ""}) {
        auto r = readLevelCode(code, kW, kH);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.cakes.empty());
    }
}

TEST(LevelCodeRead, RemainderBelowAWholeCakeIsAccepted) {
    // 120 of type 1 makes no order, but the board is still playable.
    auto r = readLevelCode("0,0_0_0_0_240_0_0_0_0_0,0_0_1_0_120_120_0_0_0_0", kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.cakes.size(), 2u);
}

TEST(LevelCodeRead, CornersOfTheBoardAreOnIt) {
    auto r = readLevelCode("0,0_0_0_0_60_0_0_0_0_0,0_0_3_5_60_0_0_0_0_0,0_0_3_0_0_0_0_0_0_0,0_0_0_5_0_0_0_0_0_0",
                           kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.cakes.size(), 4u);
}

TEST(LevelCodeRead, BuiltInStyleCodeOfSixteenCakesKeepsTokenOrder) {
    std::vector<CakeEntry> cakes;
    const float rotations[] = {-120, -60, 0, 60, 120, 180, 240, 300};
    // Since 7 and 24 share no factor, the sixteen cells all differ (0, 7, 14, 21, 4 and so on). A
    // repeated cell would make the reader refuse the code.
    for (int i = 0; i < 16; ++i) {
        // Cells in a scrambled order so token order differs from cell order.
        int cell = (i * 7) % 24;
        std::array<float, 6> d{};
        // Each plate gets one pie type with 60 to 300 degrees, a legal slice multiple below a full
        // plate: i = 4 gives 300 of type 4, i = 5 gives 60 of type 5.
        d[i % 6] = 60.0f * static_cast<float>(1 + i % 5);
        cakes.push_back(cake(rotations[i % 8], cell % 4, cell / 4, d));
    }
    std::string code = writeLevelCode(cakes);
    auto r = readLevelCode(code, kW, kH);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.cakes.size(), cakes.size());
    for (std::size_t i = 0; i < cakes.size(); ++i) expectSame(r.cakes[i], cakes[i]);
    EXPECT_EQ(writeLevelCode(r.cakes), code);
}

TEST(LevelCodeRead, LargerBoardAcceptsCellsBeyondFourBySix) {
    // Cell (5, 7) is the last one on a 6 by 8 board but lies outside 4 by 6, so the limits must
    // come from the arguments.
    auto r = readLevelCode("0,0_0_5_7_60_0_0_0_0_0", 6, 8);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.cakes[0].x, 5);
    EXPECT_EQ(r.cakes[0].y, 7);
}

struct RefusedCase {
    const char* what;
    std::string code;
    std::vector<std::string> mustMention;  // every piece must appear in the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. It prints the row's label in place of the raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class LevelCodeRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(LevelCodeRefused, GivesNoCakesAndSaysWhy) {
    const RefusedCase& c = GetParam();
    auto r = readLevelCode(c.code, kW, kH);
    EXPECT_FALSE(r.ok());
    // Reading is all or nothing: cakes read before the faulty token are discarded too.
    EXPECT_TRUE(r.cakes.empty()) << "a refused code must place nothing";
    for (const std::string& piece : c.mustMention) EXPECT_NE(r.error.find(piece), std::string::npos)
        << "error \"" << r.error << "\" lacks \"" << piece << "\"";
}

// A valid token placed before a faulty one, to show that errors count tokens from 1 after the
// header.
const std::string kGood = "0_0_1_4_240_0_0_0_0_0";

// Rows aim at one rule where they can. An amount of 420 is a multiple of 60, so it fails for size
// and not for step, while 240 and 180 are each legal and fail only as a sum. The last row's token
// is both short and off the board, so only its position is expected.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelCodeRefused,
    ::testing::Values(
        RefusedCase{"trailing comma", "0," + kGood + ",", {"token 2", "\"\"", "reserved", "empty token"}},
        RefusedCase{"empty token between", "0,," + kGood, {"token 1", "empty token"}},
        RefusedCase{"nine fields", "0,0_0_1_4_240_0_0_0_0", {"token 1", "\"0_0_1_4_240_0_0_0_0\"", "degrees of pie type 5", "9 of 10"}},
        RefusedCase{"three fields", "0," + kGood + ",0_0_1", {"token 2", "y", "3 of 10"}},
        RefusedCase{"empty field", "0,0__1_4_240_0_0_0_0_0", {"token 1", "rotation", "\"\" is not a whole number"}},
        RefusedCase{"letters in reserved", "0,a_0_1_4_240_0_0_0_0_0", {"reserved", "\"a\" is not a whole number"}},
        RefusedCase{"decimal rotation", "0,0_0.5_1_4_240_0_0_0_0_0", {"rotation", "\"0.5\""}},
        RefusedCase{"space in x", "0,0_0_ 1_4_240_0_0_0_0_0", {"field x:", "\" 1\" is not a whole number"}},
        RefusedCase{"sign alone", "0,0_0_1_-_240_0_0_0_0_0", {"field y:", "\"-\""}},
        RefusedCase{"two signs", "0,0_0_1_4_+-240_0_0_0_0_0", {"degrees of pie type 0", "\"+-240\""}},
        RefusedCase{"hex amount", "0,0_0_1_4_0x3c_0_0_0_0_0", {"degrees of pie type 0", "\"0x3c\""}},
        RefusedCase{"too large", "0,0_99999999999_1_4_240_0_0_0_0_0", {"rotation", "out of range"}},
        RefusedCase{"x past the right edge", "0,0_0_4_0_60_0_0_0_0_0", {"token 1", "field x:", "column 4", "0 to 3"}},
        RefusedCase{"negative x", "0,0_0_-1_0_60_0_0_0_0_0", {"field x:", "column -1"}},
        RefusedCase{"y past the bottom", "0,0_0_0_6_60_0_0_0_0_0", {"field y:", "row 6", "0 to 5"}},
        RefusedCase{"two cakes on one cell", "0," + kGood + ",0_60_1_4_120_0_0_0_0_0",
                    {"token 2", "x, y", "cell (1, 4)", "token 1"}},
        RefusedCase{"amount not a slice", "0,0_0_1_4_100_0_0_0_0_0", {"degrees of pie type 0", "100", "multiple of 60"}},
        RefusedCase{"negative amount", "0,0_0_1_4_0_0_-60_0_0_0", {"degrees of pie type 2", "-60"}},
        RefusedCase{"amount above a plate", "0,0_0_1_4_0_0_0_0_0_420", {"degrees of pie type 5", "420"}},
        RefusedCase{"plate overfull", "0,0_0_1_4_240_180_0_0_0_0", {"degrees of pie types 0 to 5", "420", "more than 360"}},
        RefusedCase{"bad cake after good ones", "0," + kGood + ",0_0_2_2_60_0_0_0_0_0,0_0_9_9", {"token 3"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so other
        // characters become underscores. Two labels that differ only in such characters would
        // clash.
        std::string name;
        for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(LevelCodeRead, BoardWithoutCellsRefusesEveryCake) {
    // With no columns there is no valid range to quote, so the message has its own wording.
    auto r = readLevelCode("0," + kGood, 0, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("no columns"), std::string::npos) << r.error;
}

TEST(LevelCodeRead, GarbageTokenIsShortenedInTheMessage) {
    std::string huge(5000, 'z');
    auto r = readLevelCode("0," + huge, kW, kH);
    EXPECT_FALSE(r.ok());
    EXPECT_LT(r.error.size(), 300u) << r.error.substr(0, 300);
}

TEST(LevelCodeFloatText, ShortestDecimalForm) {
    struct Case { float v; const char* text; };
    // Negative zero must lose its sign, large values must not switch to an exponent, and 0.1f must
    // print as the shortest decimal and not as its longer stored value.
    const Case cases[] = {
        {60, "60"}, {-60, "-60"}, {0, "0"}, {-0.0f, "0"}, {360, "360"}, {300, "300"}, {-120, "-120"},
        {0.5f, "0.5"}, {0.1f, "0.1"}, {-2.25f, "-2.25"}, {1e8f, "100000000"}, {16777216.0f, "16777216"},
    };
    for (const Case& c : cases) EXPECT_EQ(floatText(c.v), c.text) << c.v;
}

TEST(LevelCodeWrite, TokensFollowTheGivenOrderNotTheCells) {
    // A cake moved after set-up keeps its place in the token sequence.
    std::vector<CakeEntry> cakes = {cake(0, 3, 5, {240, 0, 0, 0, 0, 0}), cake(120, 0, 0, {120, 0, 0, 0, 0, 0})};
    EXPECT_EQ(writeLevelCode(cakes), "0,0_0_3_5_240_0_0_0_0_0,0_120_0_0_120_0_0_0_0_0");
    // An empty list gives the header with no comma after it, since a trailing comma would be
    // refused on reading.
    EXPECT_EQ(writeLevelCode({}), "0");
}

TEST(LevelCodeWrite, EmptiedCakeIsWrittenWithSixZeros) {
    // Zero amounts are written out because the reader needs all ten fields.
    EXPECT_EQ(levelCodeToken(cake(-60, 2, 3, {})), "0_-60_2_3_0_0_0_0_0_0");
}

TEST(LevelCodeRead, EveryBuiltInLevelReadsAndWritesBackOnTheSmallestBoard) {
    const auto& table = dulcora::builtInLevelCodes();
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(table.empty());
    for (std::size_t p = 0; p < table.size(); ++p) {
        auto r = readLevelCode(table[p], kW, kH);
        ASSERT_TRUE(r.ok()) << "position " << p << ": " << r.error;
        EXPECT_GE(r.cakes.size(), 2u) << "position " << p;
        // Equality of text means the table must be in the writer's own form: 0 as header and
        // reserved field, no plus signs and exactly ten fields per cake.
        EXPECT_EQ(writeLevelCode(r.cakes), table[p]) << "position " << p;
    }
}

TEST(LevelCodeRead, ErrorsQuoteShortEscapedExcerpts) {
    // A huge or binary field must not reach the log whole or raw.
    struct Case {
        const char* what;
        std::string code;
        std::string mustMention;
    };
    // The x after the sevens makes that field no number at all, not merely one out of range. A cut
    // excerpt puts its dots after the closing quote, and the expected escapes are visible
    // characters such as a backslash and n.
    const Case cases[] = {
        {"huge field", "0,0_" + std::string(5000, '7') + "x_1_4_240_0_0_0_0_0", "7777777777\"..."},
        {"line break in a field", "0,0_1\n2_1_4_240_0_0_0_0_0", "\"1\\n2\""},
        {"escape byte in a field", std::string("0,0_0_1_4_24\x1b[2J_0_0_0_0_0"), "\\x1b[2J"},
        {"quote in a field", "0,0_0_\"1_4_240_0_0_0_0_0", "\"\\\"1\""},
    };
    for (const Case& c : cases) {
        auto r = readLevelCode(c.code, kW, kH);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_LT(r.error.size(), 200u) << c.what << ": " << r.error.substr(0, 300);
        EXPECT_NE(r.error.find(c.mustMention), std::string::npos) << c.what << ": " << r.error;
        // The cast matters where char is signed: bytes from 0x80 up would be negative and wrongly
        // count as control bytes.
        for (char ch : r.error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << c.what << ": raw control byte";
    }
}
