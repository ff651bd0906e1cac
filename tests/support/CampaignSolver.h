#pragma once
// A small model of the board at rest and a best-first search over the player's
// moves on it, shared by the campaign table test and the tests that replay the
// search's lines through the real game.
//
// The model: the player moves one cake along free cells, the transfers it sets
// off run to the end, and full cakes go to the customers in order. Waiting for
// the board to settle before each move is a way any player can play, so a win
// found here is a win in the game.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "level/LevelCode.h"

namespace campaign {

constexpr int kW = 4;
constexpr int kH = 6;
constexpr int kTypes = 6;
constexpr int kSlice = 60;
constexpr int kPlateSlices = 6;  // 360 degrees

struct Plate {
    int token = -1;                    // place in the level code; -1 on a free cell
    int fullType = -1;                 // the type that filled it, -1 while not full
    std::array<int, kTypes> slices{};  // 60-degree slices per pie type
    bool here() const { return token >= 0; }
    bool canMerge() const { return here() && fullType < 0; }
    int total() const;
    int types() const;
    bool alone() const { return types() == 1; }
};

struct Transfer {
    int type, slices, x, y, dx, dy;  // giver on (x, y), receiver one step (dx, dy) away
};

// One tap-and-target move of the player.
struct Move {
    int fromX, fromY, toX, toY;
};

class Board {
public:
    Board(const std::vector<dulcora::CakeEntry>& cakes, std::vector<int> orders);

    Plate& at(int x, int y) { return cells_[x + y * kW]; }
    const Plate& at(int x, int y) const { return cells_[x + y * kW]; }
    bool won() const { return served_ == orders_.size(); }
    std::size_t served() const { return served_; }

    // Free cells (x + y * kW) that the cake on `from` can travel to.
    std::vector<int> targets(int from) const;
    // The cake on `from` goes to the free cell `to`; what it sets off runs to the end.
    void move(int from, int to);
    void move(const Move& m) { move(m.fromX + m.fromY * kW, m.toX + m.toY * kW); }
    // The automatic chain: one transfer per pass until no pass proposes a new one.
    void settle();

    std::string key() const;
    // Pieces still to gather: the search tries boards with fewer of them first.
    int pieces() const;

private:
    std::vector<Transfer> transfersFrom(int x, int y, int dx, int dy) const;
    std::size_t preferAlone(const std::vector<Transfer>& c, std::size_t fallback) const;
    std::string proposalKey(const Transfer& t) const;
    void arrive(int x, int y);
    void apply(const Transfer& t);
    void markFull();
    void serve();

    std::array<Plate, kW * kH> cells_{};
    std::vector<int> orders_;
    std::size_t served_ = 0;
};

struct SearchResult {
    bool won = false;
    int moves = 0;
    std::size_t boards = 0;
    std::vector<Move> line;  // the winning moves, in order, when won
};

// Best-first search over the player's moves, fewest pieces left first.
SearchResult searchWin(const Board& start, std::size_t boardLimit = 200000);

// One order per whole 360 degrees of each pie type, by type.
std::vector<int> ordersOf(const std::vector<dulcora::CakeEntry>& cakes);

}  // namespace campaign
