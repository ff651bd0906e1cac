// The campaign table: every level against its summary row, the shape rules every
// built-in code keeps, and a search that wins every level on a small model of the
// merge rules (src/solver), whatever order the customers come in.
#include "level/LevelCode.h"
#include "level/LevelCheck.h"
#include "level/LevelTable.h"
#include "solver/Board.h"
#include "solver/Search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using dulcora::builtInLevelCodes;
using dulcora::CakeEntry;
using dulcora::readLevelCode;

namespace {

using solver::Board;
using solver::kH;
using solver::kSlice;
using solver::kTypes;
using solver::kW;
using solver::ordersOf;
using solver::searchWin;
using solver::SearchResult;

// The campaign's summary, level n at entry n - 1: cakes, empty plates, whole cakes per type.
using SummaryRow = dulcora::LevelSummary;
// The summary sets how many levels are tested. kLevels reads its size, so the reference has to be
// bound first, and the two lines must stay in this order.
const std::vector<dulcora::LevelSummary>& kSummary = dulcora::builtInLevelSummary();
const int kLevels = static_cast<int>(kSummary.size());

// The exact text of the opening levels, compared character for character. The last two codes run
// over two source lines: adjacent literals join into one string, so the comma inside the quotes
// separates cakes, while the one outside ends the code.
const char* const kOpeners[] = {
    "0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0",
    "0,0_60_0_4_120_0_0_0_0_0,0_180_1_1_120_0_0_0_0_0,0_-60_3_3_120_0_0_0_0_0",
    "0,0_0_0_4_120_0_0_0_0_0,0_0_1_1_180_0_0_0_0_0,0_0_3_3_300_0_0_0_0_0,0_0_2_5_120_0_0_0_0_0",
    "0,0_60_0_4_120_0_0_0_0_0,0_-60_0_1_180_0_0_0_0_0,0_-60_3_3_0_240_0_0_0_0,0_60_2_5_0_120_0_0_0_0,"
    "0_0_2_0_60_0_0_0_0_0",
    "0,0_60_1_4_120_0_0_0_0_0,0_0_0_2_120_0_0_0_0_0,0_-60_3_2_120_120_0_0_0_0,0_60_2_5_0_120_0_0_0_0,"
    "0_0_2_0_0_120_0_0_0_0",
};

// The first level in which each pie type may appear.
constexpr std::array<int, kTypes> kTypeEntryLevel = {1, 4, 8, 13, 18, 23};
// Serves in two ways: as the exact first level with an empty plate over the whole table, and as a
// lower bound when one level is checked alone.
constexpr int kFirstEmptyPlateLevel = 31;
// Steps of 60 degrees. Some angles have two accepted spellings, such as -120 and 240, or -60 and
// 300, because the comparison is made on the written number and not on the angle.
constexpr std::array<int, 8> kRotations = {-120, -60, 0, 60, 120, 180, 240, 300};

// Keeps empty parts: n separators give n + 1 parts, so "a__b" yields "a", "" and "b", and an empty
// text yields one empty part. The parts are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Guards the casts to int below: a fraction such as 60.5 would otherwise be cut to 60 and pass as
// a valid angle.
bool isWhole(float v) { return std::floor(v) == v; }

// EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After a
// reading error the caller therefore goes on with whatever cakes were returned.
std::vector<CakeEntry> readOrFail(const std::string& code) {
    auto read = readLevelCode(code, kW, kH);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.cakes;
}

// ---------------------------------------------------------------------------

TEST(LevelTable, HoldsOneCodePerSummaryRow) {
    EXPECT_EQ(static_cast<int>(builtInLevelCodes().size()), kLevels);
}

TEST(LevelTable, OpensWithTheFiveFixedLevels) {
    const auto& codes = builtInLevelCodes();
    ASSERT_GE(codes.size(), std::size(kOpeners));
    for (std::size_t i = 0; i < std::size(kOpeners); ++i) EXPECT_EQ(codes[i], kOpeners[i]) << "level " << i + 1;
}

TEST(LevelTable, EachPieTypeFirstAppearsInItsOwnLevel) {
    const auto& codes = builtInLevelCodes();
    ASSERT_EQ(static_cast<int>(codes.size()), kLevels);
    // Zero stands for "not seen", so a type that appears in no level differs from its entry level
    // and fails the comparison.
    std::array<int, kTypes> first{};
    int firstEmpty = 0;
    // Runs from the last level down to the first, so each later write is a lower level and the
    // value left at the end is the first appearance.
    for (int level = kLevels; level >= 1; --level)
        for (const CakeEntry& c : readOrFail(codes[level - 1])) {
            bool empty = true;
            for (int t = 0; t < kTypes; ++t)
                if (c.degrees[t] > 0) {
                    first[t] = level;
                    empty = false;
                }
            if (empty) firstEmpty = level;
        }
    EXPECT_EQ(first, kTypeEntryLevel);
    EXPECT_EQ(firstEmpty, kFirstEmptyPlateLevel);
}

// One instance per level. The parameter counts from 0 and indexes the tables, while level() counts
// from 1 as the entry levels do.
class LevelTableLevel : public ::testing::TestWithParam<int> {
protected:
    int level() const { return GetParam() + 1; }
    const SummaryRow& row() const { return kSummary[GetParam()]; }
    // at() throws if the code table is shorter than the summary, which fails that level's test
    // instead of reading past the end.
    const std::string& code() const { return builtInLevelCodes().at(static_cast<std::size_t>(GetParam())); }
};

// Works on the raw text, apart from the reader. In "0_120_1_1_120_0_0_0_0_0" the ten fields are
// the reserved 0, the rotation 120, the cell (1, 1) and the degrees of six pie types.
TEST_P(LevelTableLevel, IsWrittenWithHeaderAndReservedFieldZero) {
    auto tokens = split(code(), ',');
    // The header and at least one cake; it also makes tokens[0] and the loop below meaningful.
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], "0");
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        auto fields = split(tokens[i], '_');
        EXPECT_EQ(fields.size(), 10u) << tokens[i];
        EXPECT_EQ(fields[0], "0") << tokens[i];
    }
}

TEST_P(LevelTableLevel, MatchesItsSummaryRow) {
    auto cakes = readOrFail(code());
    EXPECT_EQ(static_cast<int>(cakes.size()), row().cakes);
    std::array<float, kTypes> total{};
    int empty = 0;
    for (const CakeEntry& c : cakes) {
        bool any = false;
        for (int t = 0; t < kTypes; ++t) {
            total[t] += c.degrees[t];
            any = any || c.degrees[t] != 0;
        }
        empty += any ? 0 : 1;
    }
    EXPECT_EQ(empty, row().emptyPlates);
    for (int t = 0; t < kTypes; ++t)
        EXPECT_EQ(total[t], 360.0f * static_cast<float>(row().orders[t])) << "pie type " << t;
}

TEST_P(LevelTableLevel, KeepsEveryPlateWithinTheRules) {
    auto cakes = readOrFail(code());
    std::array<bool, kW * kH> taken{};
    for (const CakeEntry& c : cakes) {
        SCOPED_TRACE("cake on " + std::to_string(c.x) + "_" + std::to_string(c.y));
        // Fatal, because the next lines use the position as an index into taken.
        ASSERT_TRUE(c.x >= 0 && c.x < kW && c.y >= 0 && c.y < kH);
        EXPECT_FALSE(taken[c.x + c.y * kW]) << "two cakes on one cell";
        taken[c.x + c.y * kW] = true;
        ASSERT_TRUE(isWhole(c.rotation));
        EXPECT_NE(std::find(kRotations.begin(), kRotations.end(), static_cast<int>(c.rotation)), kRotations.end())
            << "rotation " << c.rotation;
        float plate = 0;
        int types = 0;
        for (int t = 0; t < kTypes; ++t) {
            float d = c.degrees[t];
            ASSERT_TRUE(isWhole(d));
            // The limit of 300 keeps a finished cake of 360 off the starting board.
            EXPECT_TRUE(d >= 0 && d <= 300 && static_cast<int>(d) % kSlice == 0) << "pie type " << t << ": " << d;
            if (d > 0) {
                ++types;
                // A lower bound for this level alone; that the type really turns up in its entry
                // level is checked over the whole table above.
                EXPECT_GE(level(), kTypeEntryLevel[t]) << "pie type " << t << " before its level";
            }
            plate += d;
        }
        EXPECT_LE(plate, 360.0f);
        EXPECT_LE(types, 4);
        if (level() < kFirstEmptyPlateLevel) {
            EXPECT_GT(types, 0) << "empty plate before its level";
        }
    }
}

// Nothing should flow before the player's first move: side-by-side cakes share no type.
TEST_P(LevelTableLevel, StartsWithNoNeighboursSharingAType) {
    auto cakes = readOrFail(code());
    for (const CakeEntry& a : cakes)
        for (const CakeEntry& b : cakes) {
            // A distance of 1 in all means side by side. It also drops a cake paired with itself
            // (0) and diagonal cells (2).
            if (std::abs(a.x - b.x) + std::abs(a.y - b.y) != 1) continue;
            for (int t = 0; t < kTypes; ++t)
                EXPECT_FALSE(a.degrees[t] > 0 && b.degrees[t] > 0)
                    << "cakes on " << a.x << "_" << a.y << " and " << b.x << "_" << b.y << " share pie type " << t;
        }
}

TEST_P(LevelTableLevel, CanBeWonWhateverOrderTheCustomersComeIn) {
    auto cakes = readOrFail(code());
    std::vector<int> orders = ordersOf(cakes);
    ASSERT_FALSE(orders.empty());
    // next_permutation steps upwards and stops after the highest order, so starting from the
    // sorted one visits them all. Equal orders are not repeated: {0, 0, 1} gives 3 arrangements,
    // not 6.
    std::sort(orders.begin(), orders.end());
    do {
        // A new board for each arrangement, so no search starts from what an earlier one left.
        SearchResult r = searchWin(Board(cakes, orders));
        std::string shown;
        for (int o : orders) shown += std::to_string(o) + " ";
        if (!r.won) {
            ADD_FAILURE() << "no win found for the orders " << shown << "after " << r.boards << " boards";
            // One failing arrangement is enough to report; the rest could each cost a long search.
            break;
        }
    } while (std::next_permutation(orders.begin(), orders.end()));
}

INSTANTIATE_TEST_SUITE_P(LevelTableCampaign, LevelTableLevel, ::testing::Range(0, kLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Named from 1, so a failing test carries the same number as level().
                             return "Level" + std::to_string(info.param + 1);
                         });

// The model itself, on boards whose outcome is known, so a win it finds means something.
TEST(LevelTableModel, ChainSortsTwoMixedNeighbours) {
    // 60 + 60 of types 0 and 1 on both: type 0 gathers on the right, then type 1 on the left.
    Board board(readOrFail("0,0_0_0_0_60_60_0_0_0_0,0_0_1_0_60_60_0_0_0_0"), {0, 1});
    board.settle();
    EXPECT_EQ(board.at(0, 0).degrees, (std::array<int16_t, kTypes>{0, 120, 0, 0, 0, 0}));
    EXPECT_EQ(board.at(1, 0).degrees, (std::array<int16_t, kTypes>{120, 0, 0, 0, 0, 0}));
}

TEST(LevelTableModel, ArrivingCakeTakesFromItsNeighbourAndEmptyPlatesLeave) {
    // The neighbour gives to the cake that arrives; the plate it empties leaves the board.
    Board board(readOrFail("0,0_0_0_4_120_0_0_0_0_0,0_0_2_3_120_0_0_0_0_0,0_0_3_0_0_0_0_0_0_0"), {});
    // Cells are numbered x + y * kW, so this takes the cake from (2, 3) to (0, 3), right beside
    // the one on (0, 4). Their 120 + 120 make the 240 expected below.
    board.move(2 + 3 * kW, 0 + 3 * kW);
    EXPECT_FALSE(board.at(0, 4).here());
    EXPECT_EQ(board.at(0, 3).degrees[0], 240);
    // Cells 3 and 2 are (3, 0) and (2, 0): the plate written without slices is moved, and it is
    // gone from its target as well.
    board.move(3, 2);
    EXPECT_FALSE(board.at(2, 0).here());
}

// Tests both answers of the search: a win with its length, and a refusal. Without the refusal, a
// search that reported a win for every board would pass the campaign test.
TEST(LevelTableModel, FindsTheFirstLevelInOneMoveAndRefusesALockedBoard) {
    SearchResult first = searchWin(Board(readOrFail(kOpeners[0]), {0}));
    EXPECT_TRUE(first.won);
    EXPECT_EQ(first.moves, 1);
    // Types 0 and 3 sit on two plates of 360 in all: neither can ever take a slice.
    Board locked(readOrFail("0,0_0_0_0_180_0_0_180_0_0,0_0_3_5_180_0_0_180_0_0"), {0, 3});
    EXPECT_FALSE(searchWin(locked).won);
}

}  // namespace
