/*
 * Judges the text of level codes and gathers complaints instead of stopping at the first.
 * checkLevelCode works on the raw text, split at commas and then at underscores, and keeps two
 * tallies across tokens: which token took a cell, and the degrees seen per pie type.
 * checkBuiltInLevel runs that pass, then looks at the text's shape, and last hands the same code
 * to readLevelCode so that the parsed cakes can be counted against a row of builtInLevelSummary.
 * Rows and built-in codes are matched by position alone, so their orders must agree.
 */
#include "level/LevelCheck.h"

#include <algorithm>
#include <map>
#include <utility>

#include "level/LevelCode.h"
#include "level/LevelCodeText.h"
#include "level/LevelSettings.h"
#include "level/LevelTable.h"

namespace dulcora {
namespace {

using levelcode::fieldName;
using levelcode::split;

constexpr int kFields = kLevelCodeFields;
constexpr std::size_t kShown = 60;

// Text of up to 60 bytes comes back unchanged; longer text keeps its first 60 and gains "...", so
// the result is at most 63 bytes.
std::string shown(std::string_view s) {
    return s.size() <= kShown ? std::string(s) : std::string(s.substr(0, kShown)) + "...";
}

// A field's number as the reader takes it: anything the reader refuses is no whole number here either.
bool whole(std::string_view text, long long& value) {
    // parseWhole works in int, so 2147483648 is refused here although a long long could hold it.
    // The wider type is only for the sums made later.
    int v = 0;
    if (levelcode::parseWhole(text, v) != levelcode::WholeNumber::ok) return false;
    value = v;
    return true;
}

}  // namespace

// Token 0 stands for the whole code and gives "the code: reason". Otherwise the token's number and
// text come first, and the field is named only when there is one.
std::string LevelBreach::describe() const {
    std::string s = token > 0 ? "token " + std::to_string(token) + " \"" + text + "\"" : "the code";
    if (!field.empty()) s += " field " + field;
    return s + ": " + reason;
}

std::vector<LevelBreach> checkLevelCode(std::string_view code, int w, int h) {
    std::vector<LevelBreach> out;
    const std::vector<std::string_view> tokens = split(code, ',');
    std::map<std::pair<long long, long long>, int> takenBy;
    std::array<long long, pies::kCount> totals{};
    // Token 0 is the header, so cake tokens count from 1 and the loop index is also the number
    // shown to the author.
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        const int index = static_cast<int>(t);
        const std::string text = shown(tokens[t]);
        auto breach = [&](const std::string& field, const std::string& reason) {
            out.push_back({index, field, text, reason});
        };
        // A code ending in "," splits into a last empty piece, which gets its own wording.
        // Skipping the rest avoids a second breach about missing fields.
        if (tokens[t].empty()) {
            breach("", t + 1 == tokens.size() ? "empty token (a \",\" at the end of the code)" : "empty token");
            continue;
        }
        const std::vector<std::string_view> fields = split(tokens[t], '_');
        // A short token is still examined: the fields it does have are parsed below, and the
        // missing ones keep ok false so that no later rule judges them. Fields past the tenth are
        // not looked at here.
        if (fields.size() < static_cast<std::size_t>(kFields))
            breach("", "has " + std::to_string(fields.size()) + " of the " + std::to_string(kFields) + " fields");
        std::array<long long, kFields> v{};
        std::array<bool, kFields> ok{};
        for (int f = 0; f < kFields && f < static_cast<int>(fields.size()); ++f) {
            ok[static_cast<std::size_t>(f)] = whole(fields[static_cast<std::size_t>(f)], v[static_cast<std::size_t>(f)]);
            if (!ok[static_cast<std::size_t>(f)])
                breach(fieldName(f), "\"" + shown(fields[static_cast<std::size_t>(f)]) + "\" is not a whole number");
        }
        // A coordinate counts only if it parsed and lies on the board. The two breaches below test
        // ok again, so a field that was not a number is not also reported as off the board.
        const bool okX = ok[2] && v[2] >= 0 && v[2] < w, okY = ok[3] && v[3] >= 0 && v[3] < h;
        if (ok[2] && !okX)
            breach("x", "column " + std::to_string(v[2]) + " is off the board (0 to " + std::to_string(w - 1) + ")");
        if (ok[3] && !okY)
            breach("y", "row " + std::to_string(v[3]) + " is off the board (0 to " + std::to_string(h - 1) + ")");
        if (okX && okY) {
            // emplace leaves an existing entry alone, so a third cake on a cell is also reported
            // against the first token that took it.
            auto [at, fresh] = takenBy.emplace(std::make_pair(v[2], v[3]), index);
            if (!fresh)
                breach("x, y", "cell (" + std::to_string(v[2]) + ", " + std::to_string(v[3]) +
                                   ") already holds the cake of token " + std::to_string(at->second));
        }
        long long plate = 0;
        // The plate's sum is judged only when all its amounts are valid, since a partial sum would
        // say nothing reliable about the plate.
        bool amountsOk = true;
        for (int k = 0; k < pies::kCount; ++k) {
            const std::size_t f = static_cast<std::size_t>(4 + k);
            if (!ok[f]) {
                amountsOk = false;
                continue;
            }
            if (v[f] < 0 || v[f] > 360 || v[f] % 60 != 0) {
                breach(fieldName(4 + k), std::to_string(v[f]) + " is not a multiple of 60 from 0 to 360");
                amountsOk = false;
                continue;
            }
            plate += v[f];
            // Valid amounts count towards the board's totals even if the token broke another rule,
            // such as a shared cell. A rejected amount is left out, so it can also show up as a
            // remainder in the totals.
            totals[static_cast<std::size_t>(k)] += v[f];
        }
        // Amounts can each be valid and still overfill the plate: 120 + 180 + 120 gives 420.
        if (amountsOk && plate > 360)
            breach(kAllDegreesField, "the plate holds " + std::to_string(plate) + " degrees, more than 360");
    }
    for (int k = 0; k < pies::kCount; ++k) {
        const long long total = totals[static_cast<std::size_t>(k)];
        // Rejected amounts never reach the totals, so none is negative and the remainder is the
        // surplus itself: 420 leaves 60. A type that is not used totals 0 and passes.
        if (total % 360 != 0)
            out.push_back({0, "", "", "pie type " + std::to_string(k) + " totals " + std::to_string(total) +
                                          " degrees, not a multiple of 360 (the " + std::to_string(total % 360) +
                                          " left over make no order)"});
    }
    return out;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Empty plates are included in the cake count: level 31 has 6 cakes, of which 4 are
// empty, and makes one whole cake of pie type 5.
const std::vector<LevelSummary>& builtInLevelSummary() {
    // Level n is entry n - 1: cakes, empty plates, whole cakes per pie type.
    static const std::vector<LevelSummary> rows = {
        {2, 0, {1, 0, 0, 0, 0, 0}},  {3, 0, {1, 0, 0, 0, 0, 0}},  {4, 0, {2, 0, 0, 0, 0, 0}},
        {5, 0, {1, 1, 0, 0, 0, 0}},  {5, 0, {1, 1, 0, 0, 0, 0}},  {8, 0, {1, 2, 0, 0, 0, 0}},
        {6, 0, {2, 1, 0, 0, 0, 0}},  {7, 0, {1, 1, 1, 0, 0, 0}},  {8, 0, {1, 1, 1, 0, 0, 0}},
        {10, 0, {1, 1, 2, 0, 0, 0}}, {8, 0, {1, 1, 1, 0, 0, 0}},  {10, 0, {1, 1, 1, 0, 0, 0}},
        {8, 0, {1, 1, 1, 1, 0, 0}},  {4, 0, {1, 1, 0, 1, 0, 0}},  {5, 0, {1, 1, 0, 1, 0, 0}},
        {8, 0, {0, 1, 1, 1, 0, 0}},  {8, 0, {1, 1, 2, 0, 0, 0}},  {5, 0, {1, 0, 0, 1, 1, 0}},
        {12, 0, {2, 1, 1, 0, 1, 0}}, {9, 0, {0, 0, 1, 2, 1, 0}},  {4, 0, {1, 0, 0, 0, 2, 0}},
        {5, 0, {0, 0, 0, 1, 3, 0}},  {8, 0, {1, 1, 0, 1, 0, 1}},  {12, 0, {1, 1, 1, 0, 1, 1}},
        {16, 0, {1, 1, 1, 1, 1, 1}}, {16, 0, {0, 0, 1, 1, 3, 1}}, {12, 0, {2, 0, 1, 0, 1, 1}},
        {12, 0, {2, 0, 1, 0, 2, 0}}, {12, 0, {1, 0, 0, 1, 1, 1}}, {8, 0, {1, 0, 0, 1, 0, 1}},
        {6, 4, {0, 0, 0, 0, 0, 1}},  {10, 6, {0, 0, 0, 1, 0, 0}}, {12, 8, {1, 1, 0, 0, 0, 0}},
        {10, 4, {0, 1, 1, 1, 0, 0}}, {16, 6, {0, 1, 2, 1, 0, 0}},
    };
    return rows;
}

// Complaints build up from the loosest check to the strictest. Three cases end it early: a
// position outside the table, a level with no summary row, and a code the reader refuses.
std::vector<std::string> checkBuiltInLevel(int position) {
    std::vector<std::string> out;
    const auto& codes = builtInLevelCodes();
    const auto& rows = builtInLevelSummary();
    if (position < 0 || position >= static_cast<int>(codes.size())) return {"no such level"};
    const std::string& code = codes[static_cast<std::size_t>(position)];
    for (const LevelBreach& b : checkLevelCode(code, kBoardWidth, kBoardHeight)) out.push_back(b.describe());
    if (position >= static_cast<int>(rows.size())) {
        out.push_back("the summary has no row for this level");
        return out;
    }
    const std::vector<std::string_view> tokens = split(code, ',');
    // split returns at least one piece even for empty text, so tokens[0] exists.
    if (tokens[0] != "0") out.push_back("the header is \"" + shown(tokens[0]) + "\", not \"0\"");
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        const auto fields = split(tokens[t], '_');
        // This asks for exactly ten fields, where checkLevelCode and the reader accept extra ones.
        if (fields.size() != static_cast<std::size_t>(kFields))
            out.push_back("token " + std::to_string(t) + " has " + std::to_string(fields.size()) + " fields, not " +
                          std::to_string(kFields));
        if (!fields.empty() && fields[0] != "0") out.push_back("token " + std::to_string(t) + " field reserved is not \"0\"");
    }
    // The reader's error may repeat a breach already listed. A refused code carries no cakes, so
    // going on would only add false count mismatches against the row.
    auto read = readLevelCode(code, kBoardWidth, kBoardHeight);
    if (!read.ok()) {
        out.push_back(read.error);
        return out;
    }
    const LevelSummary& row = rows[static_cast<std::size_t>(position)];
    // -60 and 300 are the same turn, and so are -120 and 240; both spellings are accepted, but 360
    // is not.
    constexpr int kRotations[] = {-120, -60, 0, 60, 120, 180, 240, 300};
    std::array<float, pies::kCount> totals{};
    int empty = 0;
    for (std::size_t i = 0; i < read.cakes.size(); ++i) {
        const CakeEntry& c = read.cakes[i];
        // The reader adds one cake per token after the header, so cake i came from token i + 1.
        const std::string at = "token " + std::to_string(i + 1) + ": ";
        if (std::find(std::begin(kRotations), std::end(kRotations), static_cast<int>(c.rotation)) == std::end(kRotations))
            out.push_back(at + "rotation " + floatText(c.rotation) + " is not one of -120, -60, 0, 60, 120, 180, 240, 300");
        int types = 0;
        for (int k = 0; k < pies::kCount; ++k) {
            const float d = c.degrees[static_cast<std::size_t>(k)];
            totals[static_cast<std::size_t>(k)] += d;
            if (d > 0) ++types;
            // The reader has already held amounts to multiples of 60 up to 360, so only 360 trips
            // this: a built-in level may not start with a finished cake on a plate.
            if (d > 300) out.push_back(at + "pie type " + std::to_string(k) + " holds " + floatText(d) + ", more than 300");
        }
        if (types > 4) out.push_back(at + std::to_string(types) + " pie types on one plate, more than 4");
        // A plate with no positive amount counts as empty, yet it stays in the cake count compared
        // below.
        if (types == 0) ++empty;
    }
    if (static_cast<int>(read.cakes.size()) != row.cakes)
        out.push_back(std::to_string(read.cakes.size()) + " cakes, the summary says " + std::to_string(row.cakes));
    if (empty != row.emptyPlates)
        out.push_back(std::to_string(empty) + " empty plates, the summary says " + std::to_string(row.emptyPlates));
    for (int k = 0; k < pies::kCount; ++k) {
        // The amounts are small whole numbers, which floats add exactly, so comparing with !=
        // needs no tolerance. Two orders of a type want exactly 720.
        const float want = 360.0f * static_cast<float>(row.orders[static_cast<std::size_t>(k)]);
        if (totals[static_cast<std::size_t>(k)] != want)
            out.push_back("pie type " + std::to_string(k) + " totals " + floatText(totals[static_cast<std::size_t>(k)]) +
                          " degrees, the summary says " + floatText(want));
    }
    return out;
}

}  // namespace dulcora
