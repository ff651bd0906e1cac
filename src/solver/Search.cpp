#include "solver/Search.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <new>
#include <queue>
#include <unordered_set>
#include <utility>

namespace solver {
namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Boards seen so far, each with the move that first reached it and where from.
// Open addressing over indices into `nodes`, so a board is stored once.
class BoardStore {
public:
    struct Node {
        PackedBoard board;
        int32_t parent;
        uint8_t from, to;
    };

    BoardStore() { slots_.assign(1u << 16, 0); }

    // The new node's index, or -1 when the board was seen before.
    int32_t insert(const PackedBoard& b, int32_t parent, uint8_t from, uint8_t to) {
        if ((nodes.size() + 1) * 2 > slots_.size()) grow();
        const uint64_t h = b.hash();
        const uint64_t tag = h & kTagBits;
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
            const uint64_t s = slots_[i];
            if (s == 0) {
                nodes.push_back({b, parent, from, to});
                slots_[i] = tag | nodes.size();
                return static_cast<int32_t>(nodes.size()) - 1;
            }
            // Boards are compared only when their hashes agree in the tag's bits.
            if ((s & kTagBits) == tag && nodes[(s & kIndexBits) - 1].board == b) return -1;
        }
    }

    // What the store may hold once the next board is in: both blocks of a
    // table while it doubles count, since the old one goes only after the copy.
    std::size_t bytesWithNext() const {
        const std::size_t nodeBytes = nodes.capacity() * sizeof(Node), slotBytes = slots_.size() * sizeof(uint64_t);
        std::size_t peak = nodeBytes + slotBytes;
        if (nodes.size() == nodes.capacity()) peak += 2 * nodeBytes;
        if ((nodes.size() + 1) * 2 > slots_.size()) peak += 2 * slotBytes;
        return peak;
    }

    std::vector<Move> lineTo(int32_t n) const {
        std::vector<Move> line;
        for (; n >= 0 && nodes[static_cast<std::size_t>(n)].parent >= 0; n = nodes[static_cast<std::size_t>(n)].parent) {
            const Node& node = nodes[static_cast<std::size_t>(n)];
            line.push_back({node.from % kW, node.from / kW, node.to % kW, node.to / kW});
        }
        std::reverse(line.begin(), line.end());
        return line;
    }

    std::vector<Node> nodes;

private:
    void grow() {
        std::vector<uint64_t> bigger(slots_.size() * 2, 0);
        const std::size_t mask = bigger.size() - 1;
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            const uint64_t h = nodes[n].board.hash();
            std::size_t i = static_cast<std::size_t>(h) & mask;
            while (bigger[i] != 0) i = (i + 1) & mask;
            bigger[i] = (h & kTagBits) | (n + 1);
        }
        slots_.swap(bigger);
    }

    // A slot holds a node's index plus one (0: free) in its low half and the top
    // half of the board's hash above it, so most boards that only share a slot
    // are told apart without reading the node.
    static constexpr uint64_t kIndexBits = 0xffffffffull;
    static constexpr uint64_t kTagBits = ~kIndexBits;
    std::vector<uint64_t> slots_;
};

}  // namespace

SearchResult fewestMoves(const Board& start, const SearchLimits& limits) {
    const auto began = Clock::now();
    SearchResult r;
    BoardStore store;
    store.nodes.reserve(std::min<std::size_t>({limits.maxStates, 1u << 20, limits.maxBytes / (4 * sizeof(BoardStore::Node))}));
    store.insert(start.pack(), -1, 0, 0);
    auto finish = [&](SearchResult& out) -> SearchResult& {
        out.boards = store.nodes.size();
        out.seconds = since(began);
        return out;
    };
    if (start.won()) {
        r.won = r.exhaustive = r.fewestProven = true;
        return finish(r);
    }
    std::size_t layerBegin = 0, layerEnd = 1;
    std::size_t checked = 0;  // boards looked at for a win without being kept
    bool full = false;
    Board board = start, next;  // they carry the orders; unpacking sets every cell and the served count
    std::array<int, kCells> targets{};
    auto unpacked = [&](std::size_t n) -> const Board& {
        board.unpack(store.nodes[n].board);
        return board;
    };
    try {
    for (int depth = 0; depth < limits.maxMoves && layerBegin < layerEnd; ++depth) {
        r.lowerBound = depth + 1;  // every line of `depth` moves or fewer has been tried
        // First look for a win one move on. Only a move that sets off a transfer can
        // serve an order, and nothing of this look is kept, so the layer that holds
        // the win is never stored: that is most of the work saved.
        for (std::size_t n = layerBegin; n < layerEnd && !full; ++n) {
            unpacked(n);
            for (int from = 0; from < kCells && !full; ++from) {
                if (!board.cell(from).here()) continue;
                const int count = board.targets(from, targets);
                for (int k = 0; k < count; ++k) {
                    const int to = targets[static_cast<std::size_t>(k)];
                    if (!board.setsOff(from, to)) continue;
                    if (store.nodes.size() + checked >= limits.maxStates) {
                        full = true;
                        break;
                    }
                    next = board;
                    next.move(from, to);
                    ++checked;
                    if (!next.won()) continue;
                    r.won = true;
                    r.exhaustive = true;  // every shorter line was searched before this layer
                    r.fewestProven = true;
                    r.line = store.lineTo(static_cast<int32_t>(n));
                    r.line.push_back({from % kW, from / kW, to % kW, to / kW});
                    r.moves = static_cast<int>(r.line.size());
                    finish(r);
                    r.boards += checked;
                    return r;
                }
            }
        }
        if (full) break;
        r.lowerBound = depth + 2;  // and no line of one move more wins either
        if (depth + 1 >= limits.maxMoves) break;
        // No win one move on: keep every new board of that layer for the next round.
        for (std::size_t n = layerBegin; n < layerEnd && !full; ++n) {
            unpacked(n);
            for (int from = 0; from < kCells && !full; ++from) {
                if (!board.cell(from).here()) continue;
                const int count = board.targets(from, targets);
                for (int k = 0; k < count; ++k) {
                    if (store.nodes.size() + checked >= limits.maxStates) {
                        full = true;
                        break;
                    }
                    if (store.bytesWithNext() > limits.maxBytes) {
                        full = r.outOfMemory = true;
                        break;
                    }
                    const int to = targets[static_cast<std::size_t>(k)];
                    next = board;
                    next.move(from, to);
                    store.insert(next.pack(), static_cast<int32_t>(n), static_cast<uint8_t>(from),
                                 static_cast<uint8_t>(to));
                }
            }
        }
        if (full) break;
        layerBegin = layerEnd;
        layerEnd = store.nodes.size();
    }
    } catch (const std::bad_alloc&) {
        // The machine had less to give than the budget: what was searched still counts.
        full = r.outOfMemory = true;
    }
    r.exhaustive = !full;
    r.unwinnable = !full && layerBegin >= layerEnd;
    if (!full && !r.unwinnable) r.lowerBound = limits.maxMoves + 1;
    finish(r);
    r.boards += checked;
    return r;
}

SearchResult searchWin(const Board& start, std::size_t boardLimit, int weight, bool settingOffOnly,
                       std::size_t maxBytes) {
    const auto began = Clock::now();
    // Each board remembers the move that made it and the board it came from, so
    // the winning line can be read back without copying it into every board.
    struct Step {
        int parent;
        Move move;
    };
    // Boards wait packed; one working board (which also carries the orders) is unpacked in turn.
    struct Node {
        int priority;
        int moves;
        int step;  // -1 for the start
        PackedBoard board;
    };
    auto later = [](const Node& a, const Node& b) { return a.priority > b.priority; };
    std::priority_queue<Node, std::vector<Node>, decltype(later)> open(later);
    struct PackedHash {
        std::size_t operator()(const PackedBoard& p) const { return static_cast<std::size_t>(p.hash()); }
    };
    std::unordered_set<PackedBoard, PackedHash> seen{start.pack()};
    std::vector<Step> steps;
    open.push({start.pieces(), 0, -1, start.pack()});
    Board board = start;
    SearchResult result;
    std::array<int, kCells> targets{};
    bool limited = false;
    // Per board: the set's node and bucket, its step, and its place in the queue (twice while it grows).
    const std::size_t perBoard = sizeof(PackedBoard) + 3 * sizeof(void*) + sizeof(Step) + 2 * sizeof(Node);
    try {
    while (!open.empty()) {
        if (seen.size() >= boardLimit) {
            limited = true;
            break;
        }
        if ((seen.size() + open.size()) * perBoard > maxBytes) {
            limited = result.outOfMemory = true;
            break;
        }
        const Node node = open.top();
        open.pop();
        board.unpack(node.board);
        if (board.won()) {
            result.won = true;
            result.moves = node.moves;
            for (int s = node.step; s >= 0; s = steps[static_cast<std::size_t>(s)].parent)
                result.line.push_back(steps[static_cast<std::size_t>(s)].move);
            std::reverse(result.line.begin(), result.line.end());
            break;
        }
        for (int from = 0; from < kCells; ++from) {
            if (!board.cell(from).here()) continue;
            const int count = board.targets(from, targets);
            for (int k = 0; k < count; ++k) {
                const int to = targets[static_cast<std::size_t>(k)];
                if (settingOffOnly && !board.setsOff(from, to)) continue;
                Board next = board;
                next.move(from, to);
                PackedBoard packed = next.pack();
                if (!seen.insert(packed).second) continue;
                steps.push_back({node.step, {from % kW, from / kW, to % kW, to / kW}});
                open.push({next.pieces() * weight + node.moves + 1, node.moves + 1,
                           static_cast<int>(steps.size()) - 1, std::move(packed)});
            }
        }
    }
    } catch (const std::bad_alloc&) {
        limited = result.outOfMemory = true;
    }
    result.unwinnable = !result.won && !limited && !settingOffOnly;
    result.boards = seen.size();
    result.seconds = since(began);
    return result;
}

SearchResult solve(const Board& start, const SearchLimits& limits) {
    SearchResult best = fewestMoves(start, limits);
    if (best.won || best.exhaustive) return best;
    // Out of room: several quick searches, each leaning another way, and the shortest line wins.
    const int lowerBound = best.lowerBound;
    std::size_t boards = best.boards;
    double seconds = best.seconds;
    const std::size_t each = std::max<std::size_t>(limits.maxStates / 4, 1000);
    bool settled = false;  // a search that ran out of boards to try proves there is no win
    bool outOfMemory = best.outOfMemory;
    for (const bool settingOff : {true, false})
        for (const int weight : {4, 3, 2, 8}) {
            if (settled) break;
            SearchResult r = searchWin(start, each, weight, settingOff, limits.maxBytes);
            boards += r.boards;
            outOfMemory = outOfMemory || r.outOfMemory;
            seconds += r.seconds;
            if (r.won && r.moves <= limits.maxMoves && (!best.won || r.moves < best.moves)) best = r;
            if (r.unwinnable) {
                best = r;
                settled = true;
            }
        }
    best.boards = boards;
    best.seconds = seconds;
    best.lowerBound = lowerBound;
    best.outOfMemory = outOfMemory;
    best.fewestProven = best.won && best.moves <= lowerBound;
    if (!best.won) best.exhaustive = best.unwinnable;
    return best;
}

}  // namespace solver
