// The campaign table: every level against its summary row, the shape rules every
// built-in code keeps, and a search that wins every level on a small model of the
// merge rules, whatever order the customers come in.
#include "level/LevelCode.h"
#include "level/LevelTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

using dulcora::builtInLevelCodes;
using dulcora::CakeEntry;
using dulcora::readLevelCode;

namespace {

constexpr int kW = 4;
constexpr int kH = 6;
constexpr int kTypes = 6;
constexpr int kSlice = 60;
constexpr int kPlateSlices = 6;  // 360 degrees

struct SummaryRow {
    int cakes;
    int emptyPlates;
    std::array<int, kTypes> orders;  // whole cakes per pie type
};

// Level n is entry n - 1.
const SummaryRow kSummary[] = {
    {2, 0, {1, 0, 0, 0, 0, 0}},   {3, 0, {1, 0, 0, 0, 0, 0}},   {4, 0, {2, 0, 0, 0, 0, 0}},
    {5, 0, {1, 1, 0, 0, 0, 0}},   {5, 0, {1, 1, 0, 0, 0, 0}},   {8, 0, {1, 2, 0, 0, 0, 0}},
    {6, 0, {2, 1, 0, 0, 0, 0}},   {7, 0, {1, 1, 1, 0, 0, 0}},   {8, 0, {1, 1, 1, 0, 0, 0}},
    {10, 0, {1, 1, 2, 0, 0, 0}},  {8, 0, {1, 1, 1, 0, 0, 0}},   {10, 0, {1, 1, 1, 0, 0, 0}},
    {8, 0, {1, 1, 1, 1, 0, 0}},   {4, 0, {1, 1, 0, 1, 0, 0}},   {5, 0, {1, 1, 0, 1, 0, 0}},
    {8, 0, {0, 1, 1, 1, 0, 0}},   {8, 0, {1, 1, 2, 0, 0, 0}},   {5, 0, {1, 0, 0, 1, 1, 0}},
    {12, 0, {2, 1, 1, 0, 1, 0}},  {9, 0, {0, 0, 1, 2, 1, 0}},   {4, 0, {1, 0, 0, 0, 2, 0}},
    {5, 0, {0, 0, 0, 1, 3, 0}},   {8, 0, {1, 1, 0, 1, 0, 1}},   {12, 0, {1, 1, 1, 0, 1, 1}},
    {16, 0, {1, 1, 1, 1, 1, 1}},  {16, 0, {0, 0, 1, 1, 3, 1}},  {12, 0, {2, 0, 1, 0, 1, 1}},
    {12, 0, {2, 0, 1, 0, 2, 0}},  {12, 0, {1, 0, 0, 1, 1, 1}},  {8, 0, {1, 0, 0, 1, 0, 1}},
    {6, 4, {0, 0, 0, 0, 0, 1}},   {10, 6, {0, 0, 0, 1, 0, 0}},  {12, 8, {1, 1, 0, 0, 0, 0}},
    {10, 4, {0, 1, 1, 1, 0, 0}},  {16, 6, {0, 1, 2, 1, 0, 0}},
};
constexpr int kLevels = static_cast<int>(std::size(kSummary));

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
constexpr int kFirstEmptyPlateLevel = 31;
constexpr std::array<int, 8> kRotations = {-120, -60, 0, 60, 120, 180, 240, 300};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

bool isWhole(float v) { return std::floor(v) == v; }

std::vector<CakeEntry> readOrFail(const std::string& code) {
    auto read = readLevelCode(code, kW, kH);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.cakes;
}

// ---------------------------------------------------------------------------
// A model of the board at rest: the player moves one cake along free cells, the
// transfers it sets off run to the end, and full cakes go to the customers in
// order. Waiting for the board to settle before each move is a way any player can
// play, so a win found here is a win in the game.

struct Plate {
    int token = -1;                        // place in the level code; -1 on a free cell
    int fullType = -1;                     // the type that filled it, -1 while not full
    std::array<int, kTypes> slices{};      // 60-degree slices per pie type
    bool here() const { return token >= 0; }
    bool canMerge() const { return here() && fullType < 0; }
    int total() const {
        int t = 0;
        for (int s : slices) t += s;
        return t;
    }
    int types() const {
        return static_cast<int>(std::count_if(slices.begin(), slices.end(), [](int s) { return s > 0; }));
    }
    bool alone() const { return types() == 1; }
};

// The automatic check looks at each cake's neighbours in this order.
constexpr int kScanSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

struct Transfer {
    int type, slices, x, y, dx, dy;  // giver on (x, y), receiver one step (dx, dy) away
};

class Board {
public:
    Board(const std::vector<CakeEntry>& cakes, std::vector<int> orders) : orders_(std::move(orders)) {
        for (std::size_t i = 0; i < cakes.size(); ++i) {
            Plate& p = at(cakes[i].x, cakes[i].y);
            p.token = static_cast<int>(i);
            for (int t = 0; t < kTypes; ++t) p.slices[t] = static_cast<int>(cakes[i].degrees[t]) / kSlice;
        }
        markFull();
        serve();
    }

    Plate& at(int x, int y) { return cells_[x + y * kW]; }
    const Plate& at(int x, int y) const { return cells_[x + y * kW]; }
    bool won() const { return served_ == orders_.size(); }

    // Free cells that the cake on `from` can travel to.
    std::vector<int> targets(int from) const {
        std::vector<int> found;
        std::array<bool, kW * kH> seen{};
        std::vector<int> open{from};
        seen[from] = true;
        while (!open.empty()) {
            int cell = open.back();
            open.pop_back();
            const int steps[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
            for (const auto& s : steps) {
                int x = cell % kW + s[0], y = cell / kW + s[1];
                if (x < 0 || y < 0 || x >= kW || y >= kH || seen[x + y * kW] || at(x, y).here()) continue;
                seen[x + y * kW] = true;
                found.push_back(x + y * kW);
                open.push_back(x + y * kW);
            }
        }
        return found;
    }

    void move(int from, int to) {
        cells_[to] = cells_[from];
        cells_[from] = Plate{};
        arrive(to % kW, to / kW);
        serve();
    }

    // The automatic chain: one transfer per pass until no pass proposes a new one.
    void settle() {
        std::vector<std::string> proposed;
        while (true) {
            std::vector<Transfer> candidates;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (const auto& step : kScanSteps)
                        for (const Transfer& t : transfersFrom(x, y, step[0], step[1])) {
                            std::string key = proposalKey(t);
                            if (std::find(proposed.begin(), proposed.end(), key) != proposed.end()) continue;
                            proposed.push_back(key);
                            candidates.push_back(t);
                        }
            if (candidates.empty()) return;
            apply(candidates[preferAlone(candidates, 0)]);
        }
    }

    std::string key() const {
        std::string k;
        for (const Plate& p : cells_) {
            k.push_back(static_cast<char>(p.token + 1));
            k.push_back(static_cast<char>(p.fullType + 1));
            for (int s : p.slices) k.push_back(static_cast<char>(s));
        }
        k.push_back(static_cast<char>(served_));
        return k;
    }

    // Pieces still to gather: the search tries boards with fewer of them first.
    int pieces() const {
        int n = 0;
        for (const Plate& p : cells_)
            if (p.canMerge()) n += p.types();
        return n;
    }

private:
    std::vector<Transfer> transfersFrom(int x, int y, int dx, int dy) const {
        std::vector<Transfer> found;
        int x2 = x + dx, y2 = y + dy;
        if (x < 0 || y < 0 || x >= kW || y >= kH || x2 < 0 || y2 < 0 || x2 >= kW || y2 >= kH) return found;
        const Plate& giver = at(x, y);
        const Plate& receiver = at(x2, y2);
        if (!giver.canMerge() || !receiver.canMerge()) return found;
        int room = kPlateSlices - receiver.total();
        if (room <= 0) return found;
        for (int t = 0; t < kTypes; ++t)
            if (giver.slices[t] > 0 && receiver.slices[t] > 0)
                found.push_back({t, std::min(giver.slices[t], room), x, y, dx, dy});
        return found;
    }

    // The last candidate whose receiver holds one type, else `fallback`.
    std::size_t preferAlone(const std::vector<Transfer>& c, std::size_t fallback) const {
        for (std::size_t n = 0; n < c.size(); ++n)
            if (at(c[n].x + c[n].dx, c[n].y + c[n].dy).alone()) fallback = n;
        return fallback;
    }

    std::string proposalKey(const Transfer& t) const {
        std::string k = {char('0' + t.x), char('0' + t.y), char('1' + t.dx), char('1' + t.dy), char('0' + t.type),
                         char('0' + t.slices)};
        for (int s : at(t.x + t.dx, t.y + t.dy).slices) k.push_back(static_cast<char>('0' + s));
        return k;
    }

    void arrive(int x, int y) {
        if (at(x, y).total() == 0) {  // an empty plate leaves the board
            at(x, y) = Plate{};
            return;
        }
        std::vector<Transfer> around;
        const int calls[8][4] = {{x, y, 0, 1},  {x, y, 1, 0},      {x, y, 0, -1},     {x, y, -1, 0},
                                 {x, y + 1, 0, -1}, {x + 1, y, -1, 0}, {x, y - 1, 0, 1}, {x - 1, y, 1, 0}};
        for (const auto& c : calls)
            for (const Transfer& t : transfersFrom(c[0], c[1], c[2], c[3])) around.push_back(t);
        if (around.empty()) return;
        apply(around[preferAlone(around, 0)]);
        settle();
    }

    void apply(const Transfer& t) {
        Plate& giver = at(t.x, t.y);
        at(t.x + t.dx, t.y + t.dy).slices[t.type] += t.slices;
        giver.slices[t.type] -= t.slices;
        if (giver.total() == 0) giver = Plate{};
        markFull();
    }

    void markFull() {
        for (Plate& p : cells_)
            if (p.canMerge())
                for (int t = 0; t < kTypes; ++t)
                    if (p.slices[t] == kPlateSlices) {
                        p.fullType = t;
                        break;
                    }
    }

    // The current customer takes the full cake of its type that comes last in the code.
    void serve() {
        while (!won()) {
            Plate* pick = nullptr;
            for (Plate& p : cells_)
                if (p.here() && p.fullType == orders_[served_] && (!pick || p.token > pick->token)) pick = &p;
            if (!pick) return;
            *pick = Plate{};
            ++served_;
        }
    }

    std::array<Plate, kW * kH> cells_{};
    std::vector<int> orders_;
    std::size_t served_ = 0;
};

struct SearchResult {
    bool won = false;
    int moves = 0;
    std::size_t boards = 0;
};

// Best-first search over the player's moves, fewest pieces left first.
SearchResult searchWin(const Board& start, std::size_t boardLimit = 200000) {
    struct Node {
        int priority;
        int moves;
        Board board;
    };
    auto later = [](const Node& a, const Node& b) { return a.priority > b.priority; };
    std::priority_queue<Node, std::vector<Node>, decltype(later)> open(later);
    std::unordered_set<std::string> seen{start.key()};
    open.push({start.pieces(), 0, start});
    SearchResult result;
    while (!open.empty() && seen.size() < boardLimit) {
        Node node = open.top();
        open.pop();
        if (node.board.won()) {
            result.won = true;
            result.moves = node.moves;
            break;
        }
        for (int from = 0; from < kW * kH; ++from) {
            if (!node.board.at(from % kW, from / kW).here()) continue;
            for (int to : node.board.targets(from)) {
                Board next = node.board;
                next.move(from, to);
                if (!seen.insert(next.key()).second) continue;
                open.push({next.pieces() * 4 + node.moves + 1, node.moves + 1, next});
            }
        }
    }
    result.boards = seen.size();
    return result;
}

std::vector<int> ordersOf(const std::vector<CakeEntry>& cakes) {
    std::array<int, kTypes> total{};
    for (const CakeEntry& c : cakes)
        for (int t = 0; t < kTypes; ++t) total[t] += static_cast<int>(c.degrees[t]);
    std::vector<int> orders;
    for (int t = 0; t < kTypes; ++t)
        for (int n = 0; n < total[t] / 360; ++n) orders.push_back(t);
    return orders;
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
    std::array<int, kTypes> first{};
    int firstEmpty = 0;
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

class LevelTableLevel : public ::testing::TestWithParam<int> {
protected:
    int level() const { return GetParam() + 1; }
    const SummaryRow& row() const { return kSummary[GetParam()]; }
    const std::string& code() const { return builtInLevelCodes().at(static_cast<std::size_t>(GetParam())); }
};

TEST_P(LevelTableLevel, IsWrittenWithHeaderAndReservedFieldZero) {
    auto tokens = split(code(), ',');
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
            EXPECT_TRUE(d >= 0 && d <= 300 && static_cast<int>(d) % kSlice == 0) << "pie type " << t << ": " << d;
            if (d > 0) {
                ++types;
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
    std::sort(orders.begin(), orders.end());
    do {
        SearchResult r = searchWin(Board(cakes, orders));
        std::string shown;
        for (int o : orders) shown += std::to_string(o) + " ";
        if (!r.won) {
            ADD_FAILURE() << "no win found for the orders " << shown << "after " << r.boards << " boards";
            break;
        }
    } while (std::next_permutation(orders.begin(), orders.end()));
}

INSTANTIATE_TEST_SUITE_P(LevelTableCampaign, LevelTableLevel, ::testing::Range(0, kLevels),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

// The model itself, on boards whose outcome is known, so a win it finds means something.
TEST(LevelTableModel, ChainSortsTwoMixedNeighbours) {
    // 60 + 60 of types 0 and 1 on both: type 0 gathers on the right, then type 1 on the left.
    Board board(readOrFail("0,0_0_0_0_60_60_0_0_0_0,0_0_1_0_60_60_0_0_0_0"), {0, 1});
    board.settle();
    EXPECT_EQ(board.at(0, 0).slices, (std::array<int, kTypes>{0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(board.at(1, 0).slices, (std::array<int, kTypes>{2, 0, 0, 0, 0, 0}));
}

TEST(LevelTableModel, ArrivingCakeTakesFromItsNeighbourAndEmptyPlatesLeave) {
    // The neighbour gives to the cake that arrives; the plate it empties leaves the board.
    Board board(readOrFail("0,0_0_0_4_120_0_0_0_0_0,0_0_2_3_120_0_0_0_0_0,0_0_3_0_0_0_0_0_0_0"), {});
    board.move(2 + 3 * kW, 0 + 3 * kW);
    EXPECT_FALSE(board.at(0, 4).here());
    EXPECT_EQ(board.at(0, 3).slices[0], 4);
    board.move(3, 2);
    EXPECT_FALSE(board.at(2, 0).here());
}

TEST(LevelTableModel, FindsTheFirstLevelInOneMoveAndRefusesALockedBoard) {
    SearchResult first = searchWin(Board(readOrFail(kOpeners[0]), {0}));
    EXPECT_TRUE(first.won);
    EXPECT_EQ(first.moves, 1);
    // Types 0 and 3 sit on two plates of 360 in all: neither can ever take a slice.
    Board locked(readOrFail("0,0_0_0_0_180_0_0_180_0_0,0_0_3_5_180_0_0_180_0_0"), {0, 3});
    EXPECT_FALSE(searchWin(locked).won);
}

}  // namespace
