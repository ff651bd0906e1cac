#pragma once
// The board at rest, for searching: the player moves one cake along free cells,
// the transfers it sets off run to the end by the rules of play (rules/), and
// full cakes go to the customers in order. Waiting for the board to settle before each move is a way any player
// can play, so a win found here is a win in the game (the tools still replay
// every line through the game before trusting it).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cake/PieTypes.h"
#include "level/LevelCode.h"
#include "rules/Rules.h"

namespace solver {

using dulcora::rules::Plate;

constexpr int kW = dulcora::rules::kBoardWidth;
constexpr int kH = dulcora::rules::kBoardHeight;
constexpr int kCells = dulcora::rules::kCells;
constexpr int kTypes = dulcora::rules::kTypes;
constexpr int kSlice = dulcora::rules::kSlice;
constexpr int kMaxOrders = dulcora::rules::kMaxOrders;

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
    // A board as the rules hold it (the level screen's, at rest).
    explicit Board(const dulcora::rules::Board& b) : b_(b) {}

    Plate& at(int x, int y) { return b_.at(x, y); }
    const Plate& at(int x, int y) const { return b_.at(x, y); }
    const Plate& cell(int index) const { return b_.cells[static_cast<std::size_t>(index)]; }
    Plate& cell(int index) { return b_.cells[static_cast<std::size_t>(index)]; }
    const dulcora::rules::Board& rules() const { return b_; }
    bool won() const { return b_.won(); }
    std::size_t served() const { return b_.served; }
    std::size_t orderCount() const { return b_.orderCount; }
    int order(std::size_t n) const { return b_.orders[n]; }
    // Marks `n` orders as served already (a board taken from a game under way).
    void setServed(std::size_t n) { b_.served = n < b_.orderCount ? n : b_.orderCount; }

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
    void serve() { dulcora::rules::serveOrders(b_); }
    void markFull() { dulcora::rules::markFull(b_); }

    std::string key() const;
    PackedBoard pack() const;
    void unpack(const PackedBoard& p);
    // Pieces still to gather: the best-first search tries boards with fewer of them first.
    int pieces() const;

private:
    dulcora::rules::Board b_;
};

// One order per whole 360 degrees of each pie type, by type.
std::vector<int> ordersOf(const std::vector<dulcora::CakeEntry>& cakes);

// "(1, 1) -> (1, 3)"
std::string describe(const Move& m);

}  // namespace solver
