#include "solver/Board.h"

#include <algorithm>
#include <array>

namespace solver {

using dulcora::CakeEntry;

int Plate::total() const {
    int t = 0;
    for (int s : slices) t += s;
    return t;
}

int Plate::types() const {
    return static_cast<int>(std::count_if(slices.begin(), slices.end(), [](int s) { return s > 0; }));
}

namespace {

// The automatic check looks at each cake's neighbours in this order.
constexpr int kScanSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
// A cake's path search opens its neighbours in this order.
constexpr int kPathSteps[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kW && y < kH; }

}  // namespace

uint64_t PackedBoard::hash() const {
    // Two cells a word, mixed as a 64-bit multiply-xorshift.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ served;
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        uint64_t w = (uint64_t{cells[i]} << 32) | cells[i + 1];
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    }
    return h;
}

Board::Board(const std::vector<CakeEntry>& cakes, const std::vector<int>& orders) {
    orderCount_ = std::min<std::size_t>(orders.size(), kMaxOrders);
    for (std::size_t i = 0; i < orderCount_; ++i) orders_[i] = static_cast<int8_t>(orders[i]);
    for (std::size_t i = 0; i < cakes.size(); ++i) {
        if (!inside(cakes[i].x, cakes[i].y)) continue;
        Plate& p = at(cakes[i].x, cakes[i].y);
        p.token = static_cast<int>(i);
        for (int t = 0; t < kTypes; ++t) p.slices[t] = static_cast<int>(cakes[i].degrees[t]) / kSlice;
    }
    markFull();
    serve();
}

int Board::targets(int from, std::array<int, kCells>& out) const {
    int found = 0;
    std::array<bool, kCells> seen{};
    std::array<int, kCells> open{};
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
    cell(to) = cell(from);
    cell(from) = Plate{};
    arrive(to % kW, to / kW);
}

bool Board::setsOff(int from, int to) const {
    const Plate& mover = cell(from);
    if (mover.total() == 0) return true;
    if (!mover.canMerge()) return false;
    const int x = to % kW, y = to / kW;
    for (const auto& s : kScanSteps) {
        const int nx = x + s[0], ny = y + s[1];
        if (!inside(nx, ny) || nx + ny * kW == from) continue;
        const Plate& n = at(nx, ny);
        if (!n.canMerge()) continue;
        const int roomThere = kPlateSlices - n.total(), roomHere = kPlateSlices - mover.total();
        for (int t = 0; t < kTypes; ++t)
            if (mover.slices[t] > 0 && n.slices[t] > 0 && (roomThere > 0 || roomHere > 0)) return true;
    }
    return false;
}

void Board::settle() {
    // A proposal once made is never made again in this chain, as in the game.
    // The lists are kept between calls: a search settles millions of boards.
    thread_local std::vector<uint64_t> proposed;
    thread_local std::vector<Transfer> candidates;
    proposed.clear();
    Transfer found[kTypes];
    std::array<uint8_t, kCells> mask{};  // pie types on each cake that can still merge, bit per type
    while (true) {
        candidates.clear();
        for (int c = 0; c < kCells; ++c) {
            const Plate& p = cell(c);
            uint8_t m = 0;
            if (p.canMerge())
                for (int t = 0; t < kTypes; ++t)
                    if (p.slices[t] > 0) m = static_cast<uint8_t>(m | (1u << t));
            mask[static_cast<std::size_t>(c)] = m;
        }
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t mine = mask[static_cast<std::size_t>(x + y * kW)];
                if (mine == 0) continue;
                for (const auto& step : kScanSteps) {
                    const int x2 = x + step[0], y2 = y + step[1];
                    // Only cakes side by side that share a type can trade.
                    if (!inside(x2, y2) || (mask[static_cast<std::size_t>(x2 + y2 * kW)] & mine) == 0) continue;
                    const int n = transfersFrom(x, y, step[0], step[1], found);
                    for (int i = 0; i < n; ++i) {
                        const uint64_t key = proposalKey(found[i]);
                        if (std::find(proposed.begin(), proposed.end(), key) != proposed.end()) continue;
                        proposed.push_back(key);
                        candidates.push_back(found[i]);
                    }
                }
            }
        if (candidates.empty()) return;
        apply(candidates[static_cast<std::size_t>(
            preferAlone(candidates.data(), static_cast<int>(candidates.size()), 0))]);
    }
}

std::string Board::key() const {
    std::string k;
    for (const Plate& p : cells_) {
        k.push_back(static_cast<char>(p.token + 1));
        k.push_back(static_cast<char>(p.fullType + 1));
        for (int s : p.slices) k.push_back(static_cast<char>(s));
    }
    k.push_back(static_cast<char>(served_));
    return k;
}

PackedBoard Board::pack() const {
    PackedBoard p;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Plate& c = cells_[i];
        if (!c.here()) continue;
        uint32_t w = static_cast<uint32_t>(c.token + 1) | (static_cast<uint32_t>(c.fullType + 1) << 5);
        for (int t = 0; t < kTypes; ++t) w |= static_cast<uint32_t>(c.slices[t]) << (8 + 3 * t);
        p.cells[i] = w;
    }
    p.served = static_cast<uint32_t>(served_);
    return p;
}

void Board::unpack(const PackedBoard& p) {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const uint32_t w = p.cells[i];
        Plate& c = cells_[i];
        c = Plate{};
        if (w == 0) continue;
        c.token = static_cast<int>(w & 31u) - 1;
        c.fullType = static_cast<int>((w >> 5) & 7u) - 1;
        for (int t = 0; t < kTypes; ++t) c.slices[t] = static_cast<int>((w >> (8 + 3 * t)) & 7u);
    }
    served_ = p.served;
}

int Board::pieces() const {
    int n = 0;
    for (const Plate& p : cells_)
        if (p.canMerge()) n += p.types();
    return n;
}

int Board::transfersFrom(int x, int y, int dx, int dy, Transfer* out) const {
    const int x2 = x + dx, y2 = y + dy;
    if (!inside(x, y) || !inside(x2, y2)) return 0;
    const Plate& giver = at(x, y);
    const Plate& receiver = at(x2, y2);
    if (!giver.canMerge() || !receiver.canMerge()) return 0;
    const int room = kPlateSlices - receiver.total();
    if (room <= 0) return 0;
    int n = 0;
    for (int t = 0; t < kTypes; ++t)
        if (giver.slices[t] > 0 && receiver.slices[t] > 0) out[n++] = {t, std::min(giver.slices[t], room), x, y, dx, dy};
    return n;
}

// The last candidate whose receiver holds one type, else `fallback`.
int Board::preferAlone(const Transfer* c, int count, int fallback) const {
    for (int n = 0; n < count; ++n)
        if (at(c[n].x + c[n].dx, c[n].y + c[n].dy).alone()) fallback = n;
    return fallback;
}

uint64_t Board::proposalKey(const Transfer& t) const {
    uint64_t k = static_cast<uint64_t>(t.x) | static_cast<uint64_t>(t.y) << 4 | static_cast<uint64_t>(t.dx + 1) << 8 |
                 static_cast<uint64_t>(t.dy + 1) << 10 | static_cast<uint64_t>(t.type) << 12 |
                 static_cast<uint64_t>(t.slices) << 16;
    const Plate& r = at(t.x + t.dx, t.y + t.dy);
    for (int s = 0; s < kTypes; ++s) k |= static_cast<uint64_t>(r.slices[s]) << (20 + 4 * s);
    return k;
}

void Board::arrive(int x, int y) {
    if (at(x, y).total() == 0) {  // an empty plate leaves the board
        at(x, y) = Plate{};
        return;
    }
    Transfer around[8 * kTypes];
    int count = 0;
    const int calls[8][4] = {{x, y, 0, 1},     {x, y, 1, 0},      {x, y, 0, -1},    {x, y, -1, 0},
                             {x, y + 1, 0, -1}, {x + 1, y, -1, 0}, {x, y - 1, 0, 1}, {x - 1, y, 1, 0}};
    for (const auto& c : calls) count += transfersFrom(c[0], c[1], c[2], c[3], around + count);
    if (count == 0) return;
    apply(around[preferAlone(around, count, 0)]);
    settle();
}

void Board::apply(const Transfer& t) {
    Plate& giver = at(t.x, t.y);
    Plate& receiver = at(t.x + t.dx, t.y + t.dy);
    receiver.slices[t.type] += t.slices;
    giver.slices[t.type] -= t.slices;
    if (giver.total() == 0) giver = Plate{};
    // Only the receiver gained, so only it can have filled.
    if (receiver.slices[t.type] != kPlateSlices) return;
    receiver.fullType = t.type;
    // The game looks for the current order's cake after every transfer, so a cake
    // that fills in the middle of a chain leaves at once, before any that fill later.
    serve();
}

void Board::markFull() {
    for (Plate& p : cells_)
        if (p.canMerge())
            for (int t = 0; t < kTypes; ++t)
                if (p.slices[t] == kPlateSlices) {
                    p.fullType = t;
                    break;
                }
}

// The current customer takes the full cake of its type that comes last in the code.
void Board::serve() {
    while (!won()) {
        Plate* pick = nullptr;
        for (Plate& p : cells_)
            if (p.here() && p.fullType == orders_[served_] && (!pick || p.token > pick->token)) pick = &p;
        if (!pick) return;
        *pick = Plate{};
        ++served_;
    }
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

std::string describe(const Move& m) {
    return "(" + std::to_string(m.fromX) + ", " + std::to_string(m.fromY) + ") -> (" + std::to_string(m.toX) + ", " +
           std::to_string(m.toY) + ")";
}

}  // namespace solver
