#include "rules/Rules.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>
#include <type_traits>

namespace dulcora::rules {

std::string entryText(const Entry& e) {
    return std::to_string(e.i) + "_" + std::to_string(e.j) + "_" + std::to_string(e.amount) + "_" +
           std::to_string(e.xPlus) + "_" + std::to_string(e.yPlus) + "_" + std::to_string(e.posX) + "_" +
           std::to_string(e.posY);
}

void Board::setOrders(const std::vector<int>& list) {
    orderCount = std::min<std::size_t>(list.size(), kMaxOrders);
    for (std::size_t n = 0; n < orderCount; ++n) orders[n] = static_cast<int8_t>(list[n]);
    served = std::min(served, orderCount);
}

namespace {

// Room for the entries between two cakes, left unset: zeroing it on every call
// cost a search more than filling it. Only the first `n` that entriesBetween
// reports are ever read.
class EntryRoom {
public:
    Entry* data() { return std::launder(reinterpret_cast<Entry*>(bytes_)); }

private:
    alignas(Entry) std::byte bytes_[sizeof(Entry) * kTypes];
};
static_assert(std::is_trivially_copyable_v<Entry> && std::is_trivially_destructible_v<Entry>);

// The entries between two cakes that may both trade now.
int entriesBetween(const Plate& giver, const Plate& receiver, int posX, int posY, int xPlus, int yPlus, Entry* out) {
    const int room = kWhole - receiver.total();
    if (room <= 0) return 0;
    int n = 0;
    // Slot k holds type k on every cake, so only slot i gives to slot i.
    for (int t = 0; t < kTypes; ++t)
        if (giver.degrees[t] > 0 && receiver.degrees[t] > 0)
            out[n++] = {t, t, std::min<int>(giver.degrees[t], room), xPlus, yPlus, posX, posY};
    return n;
}

}  // namespace

int neighbourEntries(const Board& b, int posX, int posY, int xPlus, int yPlus, Entry* out) {
    constexpr int W = kBoardWidth, H = kBoardHeight;
    // Both cells on the board, for any step of length one.
    if ((posY == H - 1 && yPlus == 1) || (posY == 0 && yPlus == -1) || (posX == W - 1 && xPlus == 1) || posY > H - 1 ||
        (posX == 0 && xPlus == -1) || posY < 0 || posX > W - 1 || posX < 0)
        return 0;
    if (!Board::inside(posX + xPlus, posY + yPlus)) return 0;
    const Plate& giver = b.at(posX, posY);
    const Plate& receiver = b.at(posX + xPlus, posY + yPlus);
    if (!giver.mergeAvailable() || !receiver.mergeAvailable()) return 0;
    return entriesBetween(giver, receiver, posX, posY, xPlus, yPlus, out);
}

std::vector<Entry> neighbourEntries(const Board& b, int posX, int posY, int xPlus, int yPlus) {
    EntryRoom scratch;
    Entry* found = scratch.data();
    const int n = neighbourEntries(b, posX, posY, xPlus, yPlus, found);
    return std::vector<Entry>(found, found + n);
}

namespace {

bool receiverAlone(const Board& b, const Entry& e) {
    return Board::inside(e.receiverX(), e.receiverY()) && b.at(e.receiverX(), e.receiverY()).alone();
}

}  // namespace

std::optional<Entry> chooseAfterMove(const Board& b, int x, int y) {
    // Eight lists: the arrived cake gives to the cake below, right, above and left
    // of it, then each of those gives to it, in the same order: the neighbour
    // entries of (x, y) by the four steps, then of each neighbour by the step back.
    if (!Board::inside(x, y) || !b.at(x, y).mergeAvailable()) return std::nullopt;
    static constexpr int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const Plate& me = b.at(x, y);
    const Plate* near[4] = {};
    for (int k = 0; k < 4; ++k) {
        const int nx = x + steps[k][0], ny = y + steps[k][1];
        if (Board::inside(nx, ny) && b.at(nx, ny).mergeAvailable()) near[k] = &b.at(nx, ny);
    }
    EntryRoom scratch;
    Entry* found = scratch.data();
    std::optional<Entry> first, alone;
    for (int list = 0; list < 8; ++list) {
        const int k = list % 4;
        if (!near[k]) continue;
        const int dx = steps[k][0], dy = steps[k][1];
        const bool gives = list < 4;
        const Plate& receiver = gives ? *near[k] : me;
        const int n = gives ? entriesBetween(me, receiver, x, y, dx, dy, found)
                            : entriesBetween(*near[k], receiver, x + dx, y + dy, -dx, -dy, found);
        if (n == 0) continue;
        if (!first) first = found[0];
        // One receiver per list; the last entry whose receiver holds a single type wins.
        if (receiver.alone()) alone = found[n - 1];
    }
    return alone ? alone : first;
}

Transfer planTransfer(const Board& b, const Entry& e) {
    Transfer t;
    if (!Board::inside(e.posX, e.posY) || !Board::inside(e.receiverX(), e.receiverY())) return t;
    if (e.xPlus == 0 && e.yPlus == 0) return t;
    if (e.i < 0 || e.i >= kTypes || e.j != e.i) return t;
    const Plate& giver = b.at(e.posX, e.posY);
    const Plate& receiver = b.at(e.receiverX(), e.receiverY());
    // Since it was queued either cake may have merged with a third, filled, or been picked up.
    for (const Plate* p : {&giver, &receiver})
        if (!p->here() || !p->stillWaiting() || p->fullType != -1 || p->holdsWhole()) return t;
    const int held = giver.degrees[e.i];
    const int room = kWhole - receiver.total();
    if (held > 0 && receiver.degrees[e.j] > 0 && room > 0) t.amount = std::min({e.amount, held, room}) / kSlice * kSlice;
    t.slices = t.amount / kSlice;
    t.start = receiver.degrees[e.j];
    return t;
}

void transferStart(Board& b, const Entry& e, const Transfer& t) {
    b.at(e.posX, e.posY).degrees[e.i] = static_cast<int16_t>(b.at(e.posX, e.posY).degrees[e.i] - kSlice * t.slices);
}

void transferEnd(Board& b, const Entry& e, const Transfer& t) {
    Plate& receiver = b.at(e.receiverX(), e.receiverY());
    receiver.degrees[e.j] = static_cast<int16_t>(receiver.degrees[e.j] + t.amount);
    receiver.state = State::idle;  // both cakes are at rest again
    Plate& giver = b.at(e.posX, e.posY);
    giver.state = State::idle;
    if (giver.total() == 0) giver = Plate{};
}

namespace {

// A bit per cell, x + y * kBoardWidth.
using CellBits = uint32_t;
static_assert(kCells <= 32);

// checkOrders; a bit per cell whose plate it changed (marked full or taken away).
CellBits ordersChecked(Board& b);

// runTransfer; a bit per cell whose plate it changed.
CellBits transferAndOrders(Board& b, const Entry& e) {
    const Transfer t = planTransfer(b, e);
    if (!t.runs()) return 0;
    transferStart(b, e, t);
    transferEnd(b, e, t);
    const CellBits both =
        CellBits{1} << (e.posX + e.posY * kBoardWidth) | CellBits{1} << (e.receiverX() + e.receiverY() * kBoardWidth);
    // Only the receiver gained, so only it can have filled. The game looks for the
    // current order's cake after every transfer: a cake that fills in the middle
    // of a chain leaves at once, before any that fill later.
    if (wholeSlot(b.at(e.receiverX(), e.receiverY())) < 0) return both;
    return both | ordersChecked(b);
}

}  // namespace

void runTransfer(Board& b, const Entry& e) { transferAndOrders(b, e); }

uint64_t proposalKey(const Board& b, const Entry& e) {
    // Amounts are whole slices, cells within 16 x 16: 39 bits in all.
    uint64_t k = static_cast<uint64_t>(e.posX & 15) | static_cast<uint64_t>(e.posY & 15) << 4 |
                 static_cast<uint64_t>(e.xPlus + 1) << 8 | static_cast<uint64_t>(e.yPlus + 1) << 10 |
                 static_cast<uint64_t>(e.i & 7) << 12 | static_cast<uint64_t>(e.j & 7) << 15 |
                 static_cast<uint64_t>((static_cast<unsigned>(e.amount) / kSlice) & 7) << 18;
    const Plate& r = b.at(e.receiverX(), e.receiverY());
    for (int s = 0; s < kTypes; ++s)
        k |= static_cast<uint64_t>((static_cast<uint16_t>(r.degrees[s]) / unsigned{kSlice}) & 7) << (21 + 3 * s);
    return k;
}

bool ProposalLog::has(uint64_t k) const { return std::find(keys.begin(), keys.end(), k) != keys.end(); }

namespace {

// The types a plate could trade now, a bit per type; none unless it may trade.
uint8_t tradeMask(const Plate& p) {
    if (p.fullType >= 0 || !p.here()) return 0;
    unsigned m = 0;
    bool whole = false;
    for (int t = 0; t < kTypes; ++t) {
        m |= static_cast<unsigned>(p.degrees[t] > 0) << t;
        whole |= p.degrees[t] >= kWhole;
    }
    // As mergeAvailable, in one pass over the slots.
    const bool ready = p.state == State::idle || p.state == State::selected || p.state == State::waitingMerge;
    return ready && !whole ? static_cast<uint8_t>(m) : 0;
}

using TradeMasks = std::array<uint8_t, kCells>;
static_assert(kTypes <= 8, "a trade mask holds a bit per pie type");

void tradeMasks(const Board& b, TradeMasks& mask) {
    for (int c = 0; c < kCells; ++c)
        mask[static_cast<std::size_t>(c)] = tradeMask(b.cells[static_cast<std::size_t>(c)]);
}

constexpr int kScan[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// Each cell's neighbour by each step of the scan, -1 off the board.
constexpr std::array<std::array<int8_t, 4>, kCells> kScanNeighbours = [] {
    std::array<std::array<int8_t, 4>, kCells> n{};
    for (int c = 0; c < kCells; ++c)
        for (int k = 0; k < 4; ++k) {
            const int x = c % kBoardWidth + kScan[k][0], y = c / kBoardWidth + kScan[k][1];
            n[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] =
                static_cast<int8_t>(x >= 0 && y >= 0 && x < kBoardWidth && y < kBoardHeight ? x + y * kBoardWidth : -1);
        }
    return n;
}();

// The scan over the board with every plate's trade mask at hand: cells side by
// side that share no type need no closer look.
void candidatesWith(const Board& b, const TradeMasks& mask, ProposalLog& log, std::vector<Entry>& out, int* refused) {
    out.clear();
    EntryRoom scratch;
    Entry* found = scratch.data();
    // Cells in index order are rows top to bottom, cells left to right.
    for (int c = 0; c < kCells; ++c) {
        const uint8_t mine = mask[static_cast<std::size_t>(c)];
        if (mine == 0) continue;
        const int x = c % kBoardWidth, y = c / kBoardWidth;
        for (int step = 0; step < 4; ++step) {
            const int c2 = kScanNeighbours[static_cast<std::size_t>(c)][static_cast<std::size_t>(step)];
            if (c2 < 0 || (mask[static_cast<std::size_t>(c2)] & mine) == 0) continue;
            // Both may trade: the mask holds only cakes that may.
            const int n = entriesBetween(b.cells[static_cast<std::size_t>(c)], b.cells[static_cast<std::size_t>(c2)], x,
                                         y, kScan[step][0], kScan[step][1], found);
            for (int k = 0; k < n; ++k) {
                const uint64_t key = proposalKey(b, found[k]);
                if (log.has(key)) {
                    if (refused) ++*refused;
                    continue;
                }
                log.keys.push_back(key);
                out.push_back(found[k]);
            }
        }
    }
}

}  // namespace

void autoCheckCandidates(const Board& b, ProposalLog& log, std::vector<Entry>& out, int* refused) {
    TradeMasks mask;
    tradeMasks(b, mask);
    candidatesWith(b, mask, log, out, refused);
}

std::vector<Entry> autoCheckCandidates(const Board& b, ProposalLog& log, int* refused) {
    std::vector<Entry> out;
    autoCheckCandidates(b, log, out, refused);
    return out;
}

std::size_t chooseCandidate(const Board& b, const std::vector<Entry>& candidates) {
    std::size_t chosen = 0;
    for (std::size_t n = 0; n < candidates.size(); ++n)
        if (receiverAlone(b, candidates[n])) chosen = n;
    return chosen;
}

int wholeSlot(const Plate& p) {
    for (int t = 0; t < kTypes; ++t)
        if (p.degrees[t] == kWhole) return t;
    return -1;
}

void markFull(Board& b) {
    for (Plate& p : b.cells)
        if (p.fullType == -1 && p.state == State::idle && p.here() && p.holdsWhole())
            p.fullType = static_cast<int8_t>(wholeSlot(p));
}

namespace {

bool readyFor(const Plate& p, int order) {
    return p.fullType != -1 && p.fullType == order && p.here() && p.state != State::delivered;
}

// The cell of the cake `order` takes, -1 when none is ready.
int deliveryCell(const Board& b, int order) {
    int pick = -1;
    for (int c = 0; c < kCells; ++c) {
        const Plate& p = b.cells[static_cast<std::size_t>(c)];
        if (readyFor(p, order) && (pick < 0 || p.token > b.cells[static_cast<std::size_t>(pick)].token)) pick = c;
    }
    return pick;
}

}  // namespace

std::optional<Delivery> chooseDelivery(const Board& b, int order, int next) {
    const int pick = deliveryCell(b, order);
    if (pick < 0) return std::nullopt;
    Delivery d{pick % kBoardWidth, pick / kBoardWidth, false};
    for (int c = 0; c < kCells; ++c)
        if (c != pick && readyFor(b.cells[static_cast<std::size_t>(c)], next)) d.foundNext = true;
    return d;
}

namespace {

// serveOrders; a bit per cell whose cake left.
CellBits servedCells(Board& b) {
    CellBits left = 0;
    while (!b.won()) {
        const int pick = deliveryCell(b, b.currentOrder());
        if (pick < 0) break;
        b.cells[static_cast<std::size_t>(pick)] = Plate{};
        ++b.served;
        left |= CellBits{1} << pick;
    }
    return left;
}

CellBits ordersChecked(Board& b) {
    CellBits changed = 0;
    const int current = b.currentOrder();
    bool ready = false;  // a full cake for the current order: only then is anyone served
    for (int c = 0; c < kCells; ++c) {
        Plate& p = b.cells[static_cast<std::size_t>(c)];
        if (p.here() && p.fullType < 0 && p.state == State::idle && p.holdsWhole()) {
            p.fullType = static_cast<int8_t>(wholeSlot(p));
            changed |= CellBits{1} << c;
        }
        ready |= p.fullType >= 0 && p.fullType == current;
    }
    if (ready) changed |= servedCells(b);
    return changed;
}

}  // namespace

void checkOrders(Board& b) { ordersChecked(b); }

void serveOrders(Board& b) { servedCells(b); }

void settle(Board& b, ProposalLog& log) {
    thread_local std::vector<Entry> candidates;  // a search settles millions of boards
    // The trade masks are worked out once, then only those of the plates a transfer changed.
    TradeMasks mask;
    tradeMasks(b, mask);
    while (true) {
        candidatesWith(b, mask, log, candidates, nullptr);
        if (candidates.empty()) return;
        for (CellBits changed = transferAndOrders(b, candidates[chooseCandidate(b, candidates)]); changed != 0;
             changed &= changed - 1) {
            const auto c = static_cast<std::size_t>(std::countr_zero(changed));
            mask[c] = tradeMask(b.cells[c]);
        }
    }
}

namespace {

void carry(Board& b, int fromX, int fromY, int toX, int toY) {
    b.at(toX, toY) = b.at(fromX, fromY);
    b.at(fromX, fromY) = Plate{};
}

}  // namespace

void playMove(Board& b, int fromX, int fromY, int toX, int toY, ProposalLog& log) {
    log.clear();
    carry(b, fromX, fromY, toX, toY);
    Plate& arrived = b.at(toX, toY);
    arrived.state = State::idle;  // on arrival
    const std::optional<Entry> e = arrived.total() == 0 ? std::nullopt : chooseAfterMove(b, toX, toY);
    if (!e) {
        // An empty plate leaves the board; either way the orders are looked at.
        if (arrived.total() == 0) arrived = Plate{};
        checkOrders(b);
        return;
    }
    runTransfer(b, *e);
    settle(b, log);
}

void playDrop(Board& b, int fromX, int fromY, int toX, int toY, ProposalLog& log) {
    carry(b, fromX, fromY, toX, toY);
    settle(b, log);
}

}  // namespace dulcora::rules
