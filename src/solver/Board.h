#pragma once
// A model of the board at rest: the player moves one cake along free cells, the
// transfers it sets off run to the end, and full cakes go to the customers in
// order. Waiting for the board to settle before each move is a way any player
// can play, so a win found here is a win in the game (the tools still replay
// every line through the game before trusting it).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cake/PieTypes.h"
#include "level/LevelCode.h"

namespace solver {

constexpr int kW = 4;
constexpr int kH = 6;
constexpr int kCells = kW * kH;
constexpr int kTypes = dulcora::pies::kCount;
constexpr int kSlice = 60;
constexpr int kPlateSlices = 6;  // 360 degrees
constexpr int kMaxOrders = 64;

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
    bool operator==(const Move&) const = default;
};

// A settled board in 26 bits a cell, for hashing and storing many of them.
struct PackedBoard {
    std::array<uint32_t, kCells> cells{};
    uint32_t served = 0;
    bool operator==(const PackedBoard&) const = default;
    uint64_t hash() const;
};

class Board {
public:
    Board() = default;
    // Orders are served in the given order; more than kMaxOrders are refused by
    // the callers (no built-in level comes near).
    Board(const std::vector<dulcora::CakeEntry>& cakes, const std::vector<int>& orders);

    Plate& at(int x, int y) { return cells_[static_cast<std::size_t>(x + y * kW)]; }
    const Plate& at(int x, int y) const { return cells_[static_cast<std::size_t>(x + y * kW)]; }
    const Plate& cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
    Plate& cell(int index) { return cells_[static_cast<std::size_t>(index)]; }
    bool won() const { return served_ == orderCount_; }
    std::size_t served() const { return served_; }
    std::size_t orderCount() const { return orderCount_; }
    int order(std::size_t n) const { return orders_[n]; }
    // Marks `n` orders as served already (a board taken from a game under way).
    void setServed(std::size_t n) { served_ = n < orderCount_ ? n : orderCount_; }

    // Free cells (x + y * kW) that the cake on `from` can travel to.
    std::vector<int> targets(int from) const;
    // Same, into a caller's buffer; returns how many were found.
    int targets(int from, std::array<int, kCells>& out) const;
    // The cake on `from` goes to the free cell `to`; what it sets off runs to the end.
    void move(int from, int to);
    void move(const Move& m) { move(m.fromX + m.fromY * kW, m.toX + m.toY * kW); }
    // Whether sending the cake on `from` to the free cell `to` sets off a transfer
    // (or takes an empty plate off the board); a move that does not only moves it.
    bool setsOff(int from, int to) const;
    // The automatic chain: one transfer per pass until no pass proposes a new one.
    void settle();
    // Full cakes whose order is current leave for the counter.
    void serve();
    void markFull();

    std::string key() const;
    PackedBoard pack() const;
    void unpack(const PackedBoard& p);
    // Pieces still to gather: the best-first search tries boards with fewer of them first.
    int pieces() const;

private:
    int transfersFrom(int x, int y, int dx, int dy, Transfer* out) const;
    int preferAlone(const Transfer* c, int count, int fallback) const;
    uint64_t proposalKey(const Transfer& t) const;
    void arrive(int x, int y);
    void apply(const Transfer& t);

    std::array<Plate, kCells> cells_{};
    std::array<int8_t, kMaxOrders> orders_{};
    std::size_t orderCount_ = 0;
    std::size_t served_ = 0;
};

// One order per whole 360 degrees of each pie type, by type.
std::vector<int> ordersOf(const std::vector<dulcora::CakeEntry>& cakes);

// "(1, 1) -> (1, 3)"
std::string describe(const Move& m);

}  // namespace solver
