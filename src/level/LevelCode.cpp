/*
 * Converts level codes to cakes and back. readLevelCode splits the text into tokens and fields,
 * turns the fields into ints and tests them in a fixed order (field count, numbers, position,
 * shared cell, amounts), giving up at the first failure. writeLevelCode goes the other way,
 * joining the output of levelCodeToken, which formats its floats through floatText. The text
 * helpers in levelcode are stateless and are also used by the level checker, so a change to them
 * alters both.
 */
#include "level/LevelCode.h"

#include "engine/FloatText.h"
#include "level/Excerpt.h"
#include "level/LevelCodeText.h"

#include <charconv>
#include <map>
#include <system_error>
#include <utility>

namespace dulcora {

namespace levelcode {

// The pieces are views into text, so the caller's characters must outlive them. For "a,,b" the
// separators at 1 and 2 give "a" and "", then the tail "b". A trailing separator gives a last
// empty piece, and empty text gives one empty piece, never an empty list.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string fieldName(int field) {
    switch (field) {
        case 0: return "reserved";
        case 1: return "rotation";
        case 2: return "x";
        case 3: return "y";
        // Degrees begin at field 4, so field 4 is pie type 0 and field 9 is pie type 5.
        default: return "degrees of pie type " + std::to_string(field - 4);
    }
}

WholeNumber parseWhole(std::string_view text, int& value) {
    std::size_t digitsFrom = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    // Catches a lone sign and also empty text, where both sides are 0. The reads of text[0] below
    // rely on that.
    if (digitsFrom == text.size()) return WholeNumber::notANumber;
    for (std::size_t i = digitsFrom; i < text.size(); ++i) {
        // Checking the digits first stops "+-5", which would otherwise lose its plus and be parsed
        // as -5.
        if (text[i] < '0' || text[i] > '9') return WholeNumber::notANumber;
    }
    // from_chars takes a minus but not a plus.
    std::string_view digits = text[0] == '+' ? text.substr(1) : text;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars leaves value untouched in this case, so callers must look at the result before
    // using it.
    if (ec == std::errc::result_out_of_range) return WholeNumber::outOfRange;
    if (ec != std::errc() || end != digits.data() + digits.size()) return WholeNumber::notANumber;
    return WholeNumber::ok;
}

}  // namespace levelcode

namespace {

using levelcode::fieldName;
using levelcode::parseWhole;
using levelcode::split;
using levelcode::WholeNumber;

constexpr int kFieldCount = kLevelCodeFields;
constexpr int kFullPlate = 360;
constexpr int kSlice = 60;
// Bad input is quoted in short, escaped excerpts: a pasted code cannot flood the log.
constexpr std::size_t kShownTokenLength = 40;
constexpr std::size_t kShownFieldLength = 24;

// The index is the token's place in the code with the header as 0, the same numbering the checker
// uses.
std::string tokenError(std::size_t index, std::string_view token, const std::string& field,
                       const std::string& reason) {
    return "level code token " + std::to_string(index) + " " + quotedExcerpt(token, kShownTokenLength) + " field " +
           field + ": " + reason;
}

std::string rangeText(const char* what, int count) {
    // Without this case, a board of width 0 would be described as "columns 0 to -1". A count of 8
    // gives "columns 0 to 7".
    if (count <= 0) return std::string("the board has no ") + what;
    return std::string(what) + " 0 to " + std::to_string(count - 1);
}

// Starts from a fresh result, so cakes read before the failure are dropped. The error must not be
// empty, because ok() takes an empty one for success.
LevelCodeReadResult refused(std::string error) {
    LevelCodeReadResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

LevelCodeReadResult readLevelCode(std::string_view code, int graphWidth, int graphHeight) {
    std::vector<std::string_view> tokens = split(code, ',');
    LevelCodeReadResult result;
    std::map<std::pair<int, int>, std::size_t> takenBy;  // cell -> token index

    // Starting at 1 skips the header unread. "0" and empty text both have no further tokens and
    // give a successful result with no cakes.
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        std::string_view token = tokens[t];
        std::vector<std::string_view> fields = split(token, '_');
        // An empty token splits into one empty field, so without this test it would be reported as
        // having 1 of 10 fields.
        if (token.empty()) {
            return refused(tokenError(t, token, fieldName(0), "missing (empty token)"));
        }
        if (fields.size() < static_cast<std::size_t>(kFieldCount)) {
            // Fields count from 0, so the number present is also the index of the first one
            // missing: 3 fields means "y" is missing.
            return refused(tokenError(t, token, fieldName(static_cast<int>(fields.size())),
                                      "missing (the token has " + std::to_string(fields.size()) +
                                          " of " + std::to_string(kFieldCount) + " fields)"));
        }

        int values[kFieldCount] = {};
        // Only the first ten fields are read. The reserved one must be a whole number too, though
        // its value goes unused.
        for (int f = 0; f < kFieldCount; ++f) {
            std::string_view text = fields[static_cast<std::size_t>(f)];
            switch (parseWhole(text, values[f])) {
                case WholeNumber::ok: break;
                case WholeNumber::notANumber:
                    return refused(tokenError(t, token, fieldName(f),
                                              quotedExcerpt(text, kShownFieldLength) + " is not a whole number"));
                case WholeNumber::outOfRange:
                    return refused(tokenError(t, token, fieldName(f),
                                              quotedExcerpt(text, kShownFieldLength) + " is out of range"));
            }
        }

        CakeEntry cake;
        cake.rotation = static_cast<float>(values[1]);
        cake.x = values[2];
        cake.y = values[3];
        if (cake.x < 0 || cake.x >= graphWidth) {
            return refused(tokenError(t, token, "x",
                                      "column " + std::to_string(cake.x) + " is off the board (" +
                                          rangeText("columns", graphWidth) + ")"));
        }
        if (cake.y < 0 || cake.y >= graphHeight) {
            return refused(tokenError(t, token, "y",
                                      "row " + std::to_string(cake.y) + " is off the board (" +
                                          rangeText("rows", graphHeight) + ")"));
        }
        // The map keeps the first token on a cell, which lets the error name both cakes.
        auto [at, fresh] = takenBy.emplace(std::make_pair(cake.x, cake.y), t);
        if (!fresh) {
            return refused(tokenError(t, token, "x, y",
                                      "cell (" + std::to_string(cake.x) + ", " + std::to_string(cake.y) +
                                          ") already holds the cake of token " +
                                          std::to_string(at->second)));
        }

        int plate = 0;
        for (int k = 0; k < pies::kCount; ++k) {
            int amount = values[4 + k];
            // The sign needs its own test because -60 % 60 is 0. Zero passes, so a plate may be
            // empty.
            if (amount < 0 || amount > kFullPlate || amount % kSlice != 0) {
                return refused(tokenError(t, token, fieldName(4 + k),
                                          std::to_string(amount) + " is not a multiple of 60 from 0 to 360"));
            }
            plate += amount;
            cake.degrees[static_cast<std::size_t>(k)] = static_cast<float>(amount);
        }
        // Each amount is at most 360, so six of them reach 2160 at most and the int sum cannot
        // overflow. 180 + 240 is refused here.
        if (plate > kFullPlate) {
            return refused(tokenError(t, token, kAllDegreesField,
                                      "the plate holds " + std::to_string(plate) + " degrees, more than 360"));
        }
        result.cakes.push_back(cake);
    }
    return result;
}

std::string floatText(float v) {
    // -0.0f compares equal to 0, so this catches it too.
    if (v == 0.0f) return "0";  // no "-0" in a code
    // Fixed notation keeps whole values free of exponents (1e8 stays "100000000");
    // the precision is still the shortest that reads back exactly.
    return eng::floatToText(v);
}

// A cake turned -60 at (2, 3) with 120 degrees of type 0 gives "0_-60_2_3_120_0_0_0_0_0". Rotation
// and degrees must be whole for the reader to take the token back: 0.5 is written as "0.5", which
// parseWhole refuses.
std::string levelCodeToken(const CakeEntry& c) {
    std::string token = "0_" + floatText(c.rotation) + "_" + std::to_string(c.x) + "_" + std::to_string(c.y);
    for (float d : c.degrees) {
        token += '_';
        token += floatText(d);
    }
    return token;
}

std::string writeLevelCode(const std::vector<CakeEntry>& cakes) {
    // The header stands even with no cakes, so an empty list gives "0".
    std::string code = "0";
    for (const CakeEntry& c : cakes) {
        code += ',';
        code += levelCodeToken(c);
    }
    return code;
}

}  // namespace dulcora
