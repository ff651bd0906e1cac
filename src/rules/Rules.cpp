#include "rules/Rules.h"

#include <algorithm>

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
    Entry found[kTypes];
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
    Entry found[kTypes];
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

void runTransfer(Board& b, const Entry& e) {
    const Transfer t = planTransfer(b, e);
    if (!t.runs()) return;
    transferStart(b, e, t);
    transferEnd(b, e, t);
    // Only the receiver gained, so only it can have filled. The game looks for the
    // current order's cake after every transfer: a cake that fills in the middle
    // of a chain leaves at once, before any that fill later.
    if (wholeSlot(b.at(e.receiverX(), e.receiverY())) >= 0) checkOrders(b);
}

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

void autoCheckCandidates(const Board& b, ProposalLog& log, std::vector<Entry>& out, int* refused) {
    static constexpr int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    out.clear();
    // The types each cake could trade: cells side by side that share none need no closer look.
    std::array<uint8_t, kCells> mask{};
    for (int c = 0; c < kCells; ++c) {
        const Plate& p = b.cells[static_cast<std::size_t>(c)];
        if (p.fullType >= 0 || !p.here()) continue;
        unsigned m = 0;
        bool whole = false;
        for (int t = 0; t < kTypes; ++t) {
            m |= static_cast<unsigned>(p.degrees[t] > 0) << t;
            whole |= p.degrees[t] >= kWhole;
        }
        // As mergeAvailable, in one pass over the slots.
        const bool ready = p.state == State::idle || p.state == State::selected || p.state == State::waitingMerge;
        mask[static_cast<std::size_t>(c)] = ready && !whole ? static_cast<uint8_t>(m) : 0;
    }
    Entry found[kTypes];
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x) {
            const uint8_t mine = mask[static_cast<std::size_t>(x + y * kBoardWidth)];
            if (mine == 0) continue;
            for (const auto& s : steps) {
                const int x2 = x + s[0], y2 = y + s[1];
                if (!Board::inside(x2, y2) || (mask[static_cast<std::size_t>(x2 + y2 * kBoardWidth)] & mine) == 0)
                    continue;
                // Both may trade: the mask holds only cakes that may.
                const int n = entriesBetween(b.at(x, y), b.at(x2, y2), x, y, s[0], s[1], found);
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

void checkOrders(Board& b) {
    const int current = b.currentOrder();
    bool ready = false;  // a full cake for the current order: only then is anyone served
    for (Plate& p : b.cells) {
        if (p.fullType < 0 && p.state == State::idle && p.here() && p.holdsWhole())
            p.fullType = static_cast<int8_t>(wholeSlot(p));
        ready |= p.fullType >= 0 && p.fullType == current;
    }
    if (ready) serveOrders(b);
}

void serveOrders(Board& b) {
    while (!b.won()) {
        const int pick = deliveryCell(b, b.currentOrder());
        if (pick < 0) return;
        b.cells[static_cast<std::size_t>(pick)] = Plate{};
        ++b.served;
    }
}

void settle(Board& b, ProposalLog& log) {
    thread_local std::vector<Entry> candidates;  // a search settles millions of boards
    while (true) {
        autoCheckCandidates(b, log, candidates);
        if (candidates.empty()) return;
        runTransfer(b, candidates[chooseCandidate(b, candidates)]);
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
