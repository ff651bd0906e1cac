/*
 * Checks A* search on a small grid, together with the graph and nodes it runs on. A graph is
 * built, its walls are assigned, and node pointers taken from it go to the search, which hands
 * back pointers into the same graph; helpers turn those into integer cells that can be compared
 * and printed. A table pins exact routes, and up to four hundred generated boards are compared
 * with a breadth-first search written here. The remaining tests pin the neighbour order, bounds
 * and cost that the routes rest on.
 */
#include "interaction/PathFinding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using dulcora::AStar;
using dulcora::GridGraph;
using dulcora::Location;
using dulcora::Node;

namespace {

using Cell = std::pair<int, int>;

std::vector<Cell> cellsOf(const std::vector<Node*>& path) {
    std::vector<Cell> out;
    for (const Node* n : path) out.emplace_back(static_cast<int>(n->Position.x), static_cast<int>(n->Position.y));
    return out;
}

std::vector<Location> walls(const std::vector<Cell>& cells) {
    std::vector<Location> out;
    for (auto [x, y] : cells) out.push_back({static_cast<float>(x), static_cast<float>(y)});
    return out;
}

std::string show(const std::vector<Cell>& cells) {
    std::string s;
    for (auto [x, y] : cells) s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return s.empty() ? "(none)" : s;
}

// Blocks a full row of the four-wide board: rowBlocked(2) gives (0,2), (1,2), (2,2) and (3,2),
// which cuts rows 0 and 1 off from rows 3 to 5.
std::vector<Cell> rowBlocked(int y) {
    std::vector<Cell> out;
    for (int x = 0; x < 4; ++x) out.emplace_back(x, y);
    return out;
}

}  // namespace

// The expected path leaves out the start and ends with the goal; it is empty when no step can be
// taken or none is needed. The label also becomes the test's name, so it must be unique and made
// of characters GoogleTest accepts there.
struct SearchCase {
    const char* what;
    Cell start;
    Cell goal;
    std::vector<Cell> blocked;
    std::vector<Cell> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SearchCase.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.what; }

class PathFindingSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PathFindingSearch, TakesTheExpectedPathOnAFourBySixBoard) {
    const SearchCase& c = GetParam();
    GridGraph g(4, 6);
    g.Walls = walls(c.blocked);
    auto path = AStar::Search(g, g.node(c.start.first, c.start.second), g.node(c.goal.first, c.goal.second));
    EXPECT_EQ(cellsOf(path), c.expected) << "got " << show(cellsOf(path)) << ", want " << show(c.expected);
}

// Some cases have several shortest routes, and the row fixes which one is taken. In AroundOneBlock
// the straight three steps are barred by (1,2); passing on the left or on the right both take
// five, and the left is expected. DetourAroundAWall needs seven steps for a goal only three cells
// away.
INSTANTIATE_TEST_SUITE_P(
    Table, PathFindingSearch,
    ::testing::Values(
        SearchCase{"EmptyBoardDiagonal", {0, 0}, {2, 2}, {}, {{0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        SearchCase{"StraightUp", {1, 4}, {1, 1}, {}, {{1, 3}, {1, 2}, {1, 1}}},
        SearchCase{"AroundOneBlock", {1, 4}, {1, 1}, {{1, 2}}, {{1, 3}, {0, 3}, {0, 2}, {0, 1}, {1, 1}}},
        SearchCase{"GoalNextToStart", {2, 3}, {3, 3}, {}, {{3, 3}}},
        SearchCase{"EnclosedInCorner", {0, 0}, {3, 5}, {{1, 0}, {0, 1}}, {}},
        SearchCase{"EnclosedInMiddle", {1, 1}, {3, 5}, {{0, 1}, {1, 2}, {2, 1}, {1, 0}}, {}},
        SearchCase{"BlockedStartStillSearches", {0, 0}, {0, 2}, {{0, 0}}, {{0, 1}, {0, 2}}},
        SearchCase{"StartIsGoal", {2, 2}, {2, 2}, {}, {}},
        SearchCase{"DetourAroundAWall", {0, 5}, {3, 5}, {{1, 5}, {1, 4}, {2, 5}},
                   {{0, 4}, {0, 3}, {1, 3}, {2, 3}, {2, 4}, {3, 4}, {3, 5}}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.what); });

// A non-empty path is no proof of arrival: with the goal cut off, the search still returns a route
// to some other cell. A caller has to compare the last node with the goal.
TEST(PathFindingSearch, UnreachableGoalEndsElsewhereAndCallerCanTell) {
    GridGraph g(4, 6);
    g.Walls = walls(rowBlocked(2));
    Node* goal = g.node(1, 1);
    auto path = AStar::Search(g, g.node(1, 4), goal);
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.back(), goal);
    EXPECT_EQ(cellsOf({path.back()}), (std::vector<Cell>{{3, 5}}));
    for (const Node* n : path) EXPECT_GE(n->Position.y, 3.0f) << "crossed the blocked row";
}

TEST(PathFindingSearch, GoalOnAWallIsNotReached) {
    GridGraph g(4, 6);
    g.Walls = walls({{2, 2}});
    Node* goal = g.node(2, 2);
    auto path = AStar::Search(g, g.node(0, 0), goal);
    EXPECT_TRUE(path.empty() || path.back() != goal);
}

// A lookup outside the board gives null, so its result can be passed straight to the search and
// simply yields no path.
TEST(PathFindingSearch, MissingEndsGiveAnEmptyPath) {
    GridGraph g(4, 6);
    EXPECT_TRUE(AStar::Search(g, nullptr, g.node(1, 1)).empty());
    EXPECT_TRUE(AStar::Search(g, g.node(1, 1), nullptr).empty());
}

// Nodes belong to the graph and carry values such as Priority from one search into the next. The
// second search must not be swayed by them: five steps around the block become three once the
// walls are gone.
TEST(PathFindingSearch, GraphIsReusedWithFreshWallsEachTime) {
    GridGraph g(4, 6);
    g.Walls = walls({{1, 2}});
    auto first = cellsOf(AStar::Search(g, g.node(1, 4), g.node(1, 1)));
    g.Walls = walls({});
    auto second = cellsOf(AStar::Search(g, g.node(1, 4), g.node(1, 1)));
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(second, (std::vector<Cell>{{1, 3}, {1, 2}, {1, 1}}));
}

// Priority holds only the steps from the start, 1, 2, 3, 4 along this path. Were the estimate to
// the goal added in, the first node (0,1) would hold 1 + 3 = 4 instead.
TEST(PathFindingSearch, QueuedNodeKeepsItsPathCostAsPriority) {
    GridGraph g(4, 6);
    auto path = AStar::Search(g, g.node(0, 0), g.node(2, 2));
    ASSERT_EQ(path.size(), 4u);
    for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i]->Priority, static_cast<float>(i + 1));
}

// Every path is a chain of side-by-side free cells as short as a breadth-first
// search says, and an unreachable goal is never claimed. Boards are drawn from a
// fixed generator so a failure replays.
TEST(PathFindingSearch, PathsAreShortestOnRandomBoards) {
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after very few draws, and a remainder by 4
        // would use just those, so the low eight are dropped.
        return state >> 8;
    };
    constexpr int W = 4, H = 6;
    for (int round = 0; round < 400; ++round) {
        std::vector<Cell> blocked;
        bool wall[W][H] = {};
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                if (next() % 100 < 35) {
                    wall[x][y] = true;
                    blocked.emplace_back(x, y);
                }
        Cell s{static_cast<int>(next() % W), static_cast<int>(next() % H)};
        Cell t{static_cast<int>(next() % W), static_cast<int>(next() % H)};
        // With start and goal equal the path is empty although the distance is 0, and a walled
        // goal has its own test. A walled start stays in, since both searches leave it all the
        // same. The skip comes after every draw of the round, so later boards do not depend on it.
        if (s == t || wall[t.first][t.second]) continue;

        int dist[W][H];
        for (auto& col : dist)
            for (int& d : col) d = -1;
        std::deque<Cell> open{s};
        dist[s.first][s.second] = 0;
        while (!open.empty()) {
            auto [x, y] = open.front();
            open.pop_front();
            const Cell around[4] = {{x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}};
            for (auto [nx, ny] : around) {
                // The bounds come first because the array lookups after them would otherwise run
                // outside the board. A distance of 0 or more marks a cell already reached, so each
                // cell is queued at most once.
                if (nx < 0 || nx >= W || ny < 0 || ny >= H || wall[nx][ny] || dist[nx][ny] >= 0) continue;
                dist[nx][ny] = dist[x][y] + 1;
                open.emplace_back(nx, ny);
            }
        }

        GridGraph g(W, H);
        g.Walls = walls(blocked);
        Node* goal = g.node(t.first, t.second);
        auto path = AStar::Search(g, g.node(s.first, s.second), goal);
        auto cells = cellsOf(path);
        const bool reachable = dist[t.first][t.second] >= 0;
        SCOPED_TRACE("round " + std::to_string(round) + " path " + show(cells));
        if (reachable) {
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.back(), goal);
            // The path omits the start, so its node count equals the number of steps.
            EXPECT_EQ(static_cast<int>(path.size()), dist[t.first][t.second]);
        } else {
            EXPECT_TRUE(path.empty() || path.back() != goal);
        }
        // Beginning at the start makes the first cell prove that it touches it. The loop also runs
        // for unreachable goals, so a path that ends elsewhere must be an unbroken chain too.
        Cell prev = s;
        for (auto c : cells) {
            EXPECT_EQ(std::abs(c.first - prev.first) + std::abs(c.second - prev.second), 1);
            EXPECT_FALSE(wall[c.first][c.second]);
            prev = c;
        }
    }
}

TEST(PathFindingGraph, NodesMatchTheirCells) {
    GridGraph g(4, 6);
    EXPECT_EQ(g.Width, 4);
    EXPECT_EQ(g.Height, 6);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 6; ++y) {
            ASSERT_NE(g.node(x, y), nullptr);
            EXPECT_EQ(g.node(x, y)->Position, (Location{static_cast<float>(x), static_cast<float>(y)}));
        }
    // Nodes lie column by column, so without a bounds check (0,6) would land at index 0 * 6 + 6,
    // the real node of (1,0), and not fail visibly.
    EXPECT_EQ(g.node(4, 0), nullptr);
    EXPECT_EQ(g.node(0, 6), nullptr);
    EXPECT_EQ(g.node(-1, 0), nullptr);
    // Column by column: the next node after (0, 5) in memory is (1, 0).
    EXPECT_EQ(g.node(0, 5) + 1, g.node(1, 0));
}

// The order is x - 1, y + 1, x + 1, y - 1. Skipped cells leave no gap and the rest keep their
// order; changing it can change which of several equally short routes the search table sees.
TEST(PathFindingGraph, NeighboursComeInFixedOrderAndSkipWallsAndEdges) {
    GridGraph g(4, 6);
    EXPECT_EQ(cellsOf(g.Neighbours(*g.node(1, 1))), (std::vector<Cell>{{0, 1}, {1, 2}, {2, 1}, {1, 0}}));
    EXPECT_EQ(cellsOf(g.Neighbours(*g.node(0, 0))), (std::vector<Cell>{{0, 1}, {1, 0}}));
    EXPECT_EQ(cellsOf(g.Neighbours(*g.node(3, 5))), (std::vector<Cell>{{2, 5}, {3, 4}}));
    g.Walls = walls({{0, 1}, {2, 1}});
    EXPECT_EQ(cellsOf(g.Neighbours(*g.node(1, 1))), (std::vector<Cell>{{1, 2}, {1, 0}}));
}

TEST(PathFindingGraph, BoundsWallsCostAndHeuristic) {
    GridGraph g(4, 6);
    EXPECT_TRUE(g.InBounds({0, 0}));
    EXPECT_TRUE(g.InBounds({3, 5}));
    EXPECT_FALSE(g.InBounds({4, 0}));
    EXPECT_FALSE(g.InBounds({0, 6}));
    EXPECT_FALSE(g.InBounds({-1, 2}));
    g.Walls = walls({{2, 3}});
    EXPECT_FALSE(g.Passable({2, 3}));
    EXPECT_TRUE(g.Passable({3, 2}));
    EXPECT_TRUE(g.Passable({2.5f, 3}));  // exact comparison only
    // The cell asked about is the walled one: walls act through Passable and do not raise the
    // cost.
    EXPECT_EQ(g.Cost(*g.node(2, 3)), 1);
    // The estimate is the sum of both axis distances, |1 - 3| + |4 - 1| = 5, and is the same in
    // either direction.
    EXPECT_EQ(AStar::Heuristic({1, 4}, {3, 1}), 5.0f);
    EXPECT_EQ(AStar::Heuristic({3, 1}, {1, 4}), 5.0f);
}

// The nodes sit in different cells, yet compare equal once their priorities match, so position
// plays no part in the order.
TEST(PathFindingNode, CompareToOrdersByPriority) {
    Node a(0, 0), b(1, 0);
    a.Priority = 1;
    b.Priority = 2;
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(b.CompareTo(a), 1);
    b.Priority = 1;
    EXPECT_EQ(a.CompareTo(b), 0);
}
