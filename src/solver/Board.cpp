/*
 * Keeps a settled board as the rules hold it, lists where a cake can travel, plays moves on it and
 * squeezes it into one 32-bit word a cell for the searches. A search unpacks a stored board into a
 * working one, asks targets() for destinations and perhaps setsOff() whether a move matters, then
 * plays the move on a copy and packs the result. The orders are not packed, so the working board
 * must come from the same start.
 */
#include "solver/Board.h"

#include <algorithm>
#include <array>

namespace solver {

using dulcora::CakeEntry;

namespace {

// The four neighbours of a cell.
constexpr int kScanSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
// A cake's path search opens its neighbours in this order.
constexpr int kPathSteps[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

bool inside(int x, int y) { return dulcora::rules::Board::inside(x, y); }

}  // namespace

// The served count seeds the mix, so equal cells at different stages of the orders start apart.
// Both halves must be well mixed: the search's store takes the slot from the low bits and its tag
// from the top half.
uint64_t PackedBoard::hash() const {
    // Two cells a word, mixed as a 64-bit multiply-xorshift.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ served;
    // Reads cells in pairs, so kCells must be even.
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        uint64_t w = (uint64_t{cells[i]} << 32) | cells[i + 1];
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    }
    return h;
}

Board::Board(const std::vector<CakeEntry>& cakes, const std::vector<int>& orders) {
    b_.setOrders(orders);
    for (std::size_t i = 0; i < cakes.size(); ++i) {
        if (!inside(cakes[i].x, cakes[i].y)) continue;
        Plate& p = at(cakes[i].x, cakes[i].y);
        // The token is the cake's place in the list, counting skipped ones. pack() gives token + 1
        // five bits, so it must not pass 30.
        p.token = static_cast<int8_t>(i);
        p.rotation = static_cast<int16_t>(cakes[i].rotation);
        for (int t = 0; t < kTypes; ++t) p.degrees[t] = static_cast<int16_t>(cakes[i].degrees[t]);
    }
    // Marked before serving, since only full cakes can leave.
    markFull();
    serve();
}

int Board::targets(int from, std::array<int, kCells>& out) const {
    int found = 0;
    std::array<bool, kCells> seen{};
    std::array<int, kCells> open;  // written before it is read: no need to clear it
    int openCount = 0;
    open[openCount++] = from;
    seen[static_cast<std::size_t>(from)] = true;
    while (openCount > 0) {
        const int c = open[static_cast<std::size_t>(--openCount)];
        for (const auto& s : kPathSteps) {
            const int x = c % kW + s[0], y = c / kW + s[1];
            if (!inside(x, y)) continue;
            const int n = x + y * kW;
            if (seen[static_cast<std::size_t>(n)] || cell(n).here()) continue;
            // Marked when found, not when opened, so no cell enters twice and kCells entries are
            // enough for both arrays. The start is marked too and never becomes a target.
            seen[static_cast<std::size_t>(n)] = true;
            out[static_cast<std::size_t>(found++)] = n;
            open[static_cast<std::size_t>(openCount++)] = n;
        }
    }
    return found;
}

std::vector<int> Board::targets(int from) const {
    std::array<int, kCells> buffer{};
    const int n = targets(from, buffer);
    return std::vector<int>(buffer.begin(), buffer.begin() + n);
}

void Board::move(int from, int to) {
    thread_local dulcora::rules::ProposalLog log;  // a search moves millions of times
    dulcora::rules::playMove(b_, from % kW, from / kW, to % kW, to / kW, log);
}

// The win look in fewestMoves() skips moves that give false here, so a wrong false could hide a
// win, while a wrong true only costs a played move.
bool Board::setsOff(int from, int to) const {
    const Plate& mover = cell(from);
    if (mover.total() == 0) return true;
    if (!mover.mergeAvailable()) return false;
    const int x = to % kW, y = to / kW;
    for (const auto& s : kScanSteps) {
        const int nx = x + s[0], ny = y + s[1];
        // The mover still stands on `from` in this board; without the skip, a one-cell step would
        // match the cake with itself.
        if (!inside(nx, ny) || nx + ny * kW == from) continue;
        const Plate& n = at(nx, ny);
        if (!n.mergeAvailable()) continue;
        const int roomThere = dulcora::rules::kWhole - n.total(), roomHere = dulcora::rules::kWhole - mover.total();
        for (int t = 0; t < kTypes; ++t)
            if (mover.degrees[t] > 0 && n.degrees[t] > 0 && (roomThere > 0 || roomHere > 0)) return true;
    }
    return false;
}

void Board::settle() {
    thread_local dulcora::rules::ProposalLog log;
    log.clear();
    dulcora::rules::settle(b_, log);
}

std::string Board::key() const {
    std::string k;
    for (const Plate& p : b_.cells) {
        k.push_back(static_cast<char>(p.token + 1));
        k.push_back(static_cast<char>(p.fullType + 1));
        for (int d : p.degrees) k.push_back(static_cast<char>(d / kSlice));
    }
    k.push_back(static_cast<char>(b_.served));
    return k;
}

PackedBoard Board::pack() const {
    PackedBoard p;
    for (std::size_t i = 0; i < b_.cells.size(); ++i) {
        const Plate& c = b_.cells[i];
        if (!c.here()) continue;
        // For example, token 2, not full (-1), with 120 degrees of type 0 gives 3 | 0 << 5 | 2 <<
        // 8 = 515. The 60 below must equal kSlice, which unpack() multiplies by.
        uint32_t w = static_cast<uint32_t>(c.token + 1) | (static_cast<uint32_t>(c.fullType + 1) << 5);
        for (int t = 0; t < kTypes; ++t) w |= static_cast<uint32_t>(static_cast<uint16_t>(c.degrees[t]) / 60u) << (8 + 3 * t);
        p.cells[i] = w;
    }
    p.served = static_cast<uint32_t>(b_.served);
    return p;
}

void Board::unpack(const PackedBoard& p) {
    for (std::size_t i = 0; i < b_.cells.size(); ++i) {
        const uint32_t w = p.cells[i];
        Plate& c = b_.cells[i];
        // Clears what the previous board left here; rotation is not packed and returns to its
        // default.
        c = Plate{};
        if (w == 0) continue;
        c.token = static_cast<int8_t>(static_cast<int>(w & 31u) - 1);
        c.fullType = static_cast<int8_t>(static_cast<int>((w >> 5) & 7u) - 1);
        for (int t = 0; t < kTypes; ++t) c.degrees[t] = static_cast<int16_t>(((w >> (8 + 3 * t)) & 7u) * kSlice);
    }
    b_.served = p.served;
}

// searchWin() weighs this against moves made: 5 pieces after 3 moves at weight 4 give priority 23,
// and lower goes first.
int Board::pieces() const {
    int n = 0;
    for (const Plate& p : b_.cells)
        if (p.mergeAvailable()) n += p.types();
    return n;
}

std::vector<int> ordersOf(const std::vector<CakeEntry>& cakes) {
    std::array<int, kTypes> total{};
    for (const CakeEntry& c : cakes)
        for (int t = 0; t < kTypes; ++t) total[t] += static_cast<int>(c.degrees[t]);
    std::vector<int> orders;
    // A remainder earns no order: totals of 420 and 720 degrees for types 0 and 1 give 0, 1, 1.
    for (int t = 0; t < kTypes; ++t)
        for (int n = 0; n < total[t] / 360; ++n) orders.push_back(t);
    return orders;
}

std::string describe(const Move& m) {
    return "(" + std::to_string(m.fromX) + ", " + std::to_string(m.fromY) + ") -> (" + std::to_string(m.toX) + ", " +
           std::to_string(m.toY) + ")";
}

}  // namespace solver
