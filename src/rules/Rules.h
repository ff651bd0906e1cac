#pragma once
// The board as the rules of play see it, and what the rules decide on it: which
// neighbours trade slices, how much a transfer moves, what the automatic check
// proposes and picks, when a cake is full and which one a customer takes. Plain
// values and functions only: the level screen animates what these decide, the
// solver and the hint search over them, and the tests hold the two side by side.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cake/PieTypes.h"

namespace dulcora::rules {

// The board every front end plays on.
inline constexpr int kBoardWidth = 4;
inline constexpr int kBoardHeight = 6;
inline constexpr int kCells = kBoardWidth * kBoardHeight;
inline constexpr int kTypes = pies::kCount;  // the one list of pie types decides
inline constexpr int kSlice = 60;    // degrees of one slice
inline constexpr int kWhole = 360;   // degrees of a whole cake, and of a plate
inline constexpr int kMaxOrders = 64;

// A cake's state, numbered as the level screen's cakes number theirs.
enum class State : uint8_t { idle = 0, selected, merging, moving, empty, delivered, waitingMerge };

// Small, since a search copies boards by the million; 32 bytes, so a cell's
// plate is found by a shift.
struct alignas(16) Plate {
    std::array<int16_t, kTypes> degrees{};  // slot k holds pie type k
    int16_t rotation = 0;                   // the code's rotation of the slices
    int8_t token = -1;                      // the cake's place in the level code; -1 on a free cell
    int8_t fullType = -1;                   // the type that filled it, -1 while not full
    State state = State::idle;

    bool here() const { return token >= 0; }
    int total() const {
        int t = 0;
        eachSlot([&](int d) { t += d; });
        return t;
    }
    int types() const {  // how many types it holds
        int n = 0;
        eachSlot([&](int d) { n += d > 0; });
        return n;
    }
    bool alone() const { return types() == 1; }
    // One slot holds a whole cake, marked full or not yet.
    bool holdsWhole() const {
        bool whole = false;
        eachSlot([&](int d) { whole |= d >= kWhole; });
        return whole;
    }
    // `f` on every slot's degrees, written out slot by slot: a search asks the
    // questions above millions of times.
    template <class F>
    void eachSlot(F&& f) const {
        [&]<std::size_t... k>(std::index_sequence<k...>) { (f(degrees[k]), ...); }(std::make_index_sequence<kTypes>{});
    }
    // It may give or take slices now: at rest, picked or waiting, and not full.
    bool mergeAvailable() const {
        return fullType < 0 && here() &&
               (state == State::idle || state == State::selected || state == State::waitingMerge) && !holdsWhole();
    }
    bool stillWaiting() const { return state == State::waitingMerge || state == State::idle; }
};
static_assert(sizeof(Plate) == 32);

// One transfer: the giver on (posX, posY) gives `amount` degrees of slot i to
// slot j of the receiver one step (xPlus, yPlus) away.
struct Entry {
    int i = 0;
    int j = 0;
    int amount = 0;
    int xPlus = 0;
    int yPlus = 0;
    int posX = 0;
    int posY = 0;

    int receiverX() const { return posX + xPlus; }
    int receiverY() const { return posY + yPlus; }
    friend bool operator==(const Entry&, const Entry&) = default;
};

// "i_j_amount_xPlus_yPlus_posX_posY", as the log and the runner show it.
std::string entryText(const Entry& e);

struct Board {
    std::array<Plate, kCells> cells{};
    std::array<int8_t, kMaxOrders> orders{};  // pie types, in the order they are served
    std::size_t orderCount = 0;
    std::size_t served = 0;

    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kBoardWidth && y < kBoardHeight; }
    Plate& at(int x, int y) { return cells[static_cast<std::size_t>(x + y * kBoardWidth)]; }
    const Plate& at(int x, int y) const { return cells[static_cast<std::size_t>(x + y * kBoardWidth)]; }
    void setOrders(const std::vector<int>& list);
    bool won() const { return served == orderCount; }
    // The current order's type and the next one's; -1 and -2 when there is none.
    int currentOrder() const { return served < orderCount ? orders[served] : -1; }
    int nextOrder() const { return served + 1 < orderCount ? orders[served + 1] : -2; }
};

// Neighbour matching. The transfers from the cake on (posX, posY) to the one a
// step (xPlus, yPlus) away, in slot order, into `out` (room for kTypes); how many.
int neighbourEntries(const Board& b, int posX, int posY, int xPlus, int yPlus, Entry* out);
std::vector<Entry> neighbourEntries(const Board& b, int posX, int posY, int xPlus, int yPlus);
// After a cake arrived on (x, y): the one transfer to queue, none when no
// neighbour trades. Of the eight directions' entries, the last whose receiver
// holds a single type, else the very first.
std::optional<Entry> chooseAfterMove(const Board& b, int x, int y);

// Slice transfer, decided when a queued entry is served.
struct Transfer {
    int amount = 0;  // degrees that move
    int slices = 0;  // slices that fly: amount / kSlice
    int start = 0;   // the receiver's degrees of the slot before
    // It runs only with at least one slice to move.
    bool runs() const { return amount >= kSlice; }
};
// Nothing runs when either cake is gone, busy, full, or the slots do not match;
// else it moves the queued amount, or less when less is left to give or room
// to take (either cake may have traded with a third since it was queued).
Transfer planTransfer(const Board& b, const Entry& e);
// The giver's side, at the start (its slices take off), and the receiver's, at
// the end (they land); a giver left with nothing leaves the board.
void transferStart(Board& b, const Entry& e, const Transfer& t);
void transferEnd(Board& b, const Entry& e, const Transfer& t);
// The slice transfer as a whole, for a board at rest: the orders are looked at after it.
void runTransfer(Board& b, const Entry& e);

// The automatic check. A proposal key: the entry and the receiver's contents now.
uint64_t proposalKey(const Board& b, const Entry& e);
// The keys proposed since the log was last cleared (a tap-and-target move clears it).
struct ProposalLog {
    std::vector<uint64_t> keys;
    bool has(uint64_t k) const;
    void clear() { keys.clear(); }
};
// Rows top to bottom, cells left to right, the four steps (0,1), (1,0), (0,-1),
// (-1,0): every entry whose key is new, logged as it is found. `refused` counts
// the entries skipped for a key already in the log.
void autoCheckCandidates(const Board& b, ProposalLog& log, std::vector<Entry>& out, int* refused = nullptr);
std::vector<Entry> autoCheckCandidates(const Board& b, ProposalLog& log, int* refused = nullptr);
// The last candidate whose receiver holds a single type, else the first.
std::size_t chooseCandidate(const Board& b, const std::vector<Entry>& candidates);

// Orders. The slot that makes a cake full: the first that holds exactly a whole
// cake, -1 when none does.
int wholeSlot(const Plate& p);
// Marks every idle cake that holds a whole cake full of that slot's type.
void markFull(Board& b);
// The cake the current order's customer takes: the full cake of `order` that
// comes last in the code and is not delivered yet. `foundNext`: another such
// cake is ready for `next`.
struct Delivery {
    int x = -1, y = -1;  // its cell
    bool foundNext = false;
};
std::optional<Delivery> chooseDelivery(const Board& b, int order, int next);

// The board at rest: a cake sent from `from` to the free cell `to` arrives, and
// every transfer it sets off runs to the end with the orders served in between.
// `log` is the automatic check's, cleared here as a tap-and-target move does.
void playMove(Board& b, int fromX, int fromY, int toX, int toY, ProposalLog& log);
// A dragged cake dropped on a free cell: no arrival check, the automatic check
// at once, and the log is kept.
void playDrop(Board& b, int fromX, int fromY, int toX, int toY, ProposalLog& log);
// The automatic chain, one transfer a pass until no pass proposes a new one.
void settle(Board& b, ProposalLog& log);
// Full cakes whose order is current leave for the counter, one order after another.
void serveOrders(Board& b);
// The order check after a move or a transfer: markFull, then serveOrders.
void checkOrders(Board& b);

}  // namespace dulcora::rules
