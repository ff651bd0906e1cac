/*
 * Models the board as plates of whole slices and searches it for a line of moves that serves all
 * orders. Board::move places a cake, arrive picks the first transfer around it, settle runs the
 * chain that follows, and serve hands full cakes to the customers in order. searchWin expands
 * boards best first, using targets for the moves, key to drop repeats and pieces to rank what is
 * left. Moves are worked out without any randomness, so the same board and move give the same
 * result, which replaying a line depends on.
 */
#include "CampaignSolver.h"

#include <algorithm>
#include <array>
#include <queue>
#include <unordered_set>
#include <utility>

namespace campaign {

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

}  // namespace

// The token is the cake's index in the code and stays with it through every move, giving serve its
// tie-break. Cakes that are already full for the first orders leave here, before any move.
Board::Board(const std::vector<CakeEntry>& cakes, std::vector<int> orders) : orders_(std::move(orders)) {
    for (std::size_t i = 0; i < cakes.size(); ++i) {
        Plate& p = at(cakes[i].x, cakes[i].y);
        p.token = static_cast<int>(i);
        for (int t = 0; t < kTypes; ++t) p.slices[t] = static_cast<int>(cakes[i].degrees[t]) / kSlice;
    }
    markFull();
    serve();
}

// Flood fill over empty cells in four directions: a cake can go wherever an unbroken path of free
// cells leads, and other cakes block the way. The starting cell is marked seen, so it is never
// returned as a target.
std::vector<int> Board::targets(int from) const {
    std::vector<int> found;
    std::array<bool, kW * kH> seen{};
    std::vector<int> open{from};
    seen[from] = true;
    while (!open.empty()) {
        int cell = open.back();
        open.pop_back();
        const int steps[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        for (const auto& s : steps) {
            int x = cell % kW + s[0], y = cell / kW + s[1];
            if (x < 0 || y < 0 || x >= kW || y >= kH || seen[x + y * kW] || at(x, y).here()) continue;
            seen[x + y * kW] = true;
            found.push_back(x + y * kW);
            open.push_back(x + y * kW);
        }
    }
    return found;
}

// Expects `to` to be a free cell from targets(from). Nothing is checked here: a cake on `to` would
// be overwritten, and equal cells would erase the cake.
void Board::move(int from, int to) {
    cells_[to] = cells_[from];
    cells_[from] = Plate{};
    arrive(to % kW, to / kW);
    serve();
}

// Each pass gathers the transfers not proposed before, applies one and scans again, since that one
// may have changed the rest. Those passed over are remembered too and come back only if their key
// changes. This stops two plates from handing the same slices back and forth forever: each further
// pass needs a new key, and a board has finitely many.
void Board::settle() {
    std::vector<std::string> proposed;
    while (true) {
        std::vector<Transfer> candidates;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (const auto& step : kScanSteps)
                    for (const Transfer& t : transfersFrom(x, y, step[0], step[1])) {
                        std::string key = proposalKey(t);
                        if (std::find(proposed.begin(), proposed.end(), key) != proposed.end()) continue;
                        proposed.push_back(key);
                        candidates.push_back(t);
                    }
        if (candidates.empty()) return;
        apply(candidates[preferAlone(candidates, 0)]);
    }
}

// Tokens are part of the key because serve chooses by them, so boards with equal slices but
// different cakes can develop differently. Leaving out anything that affects play would make
// searchWin discard boards it has not really seen.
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

int Board::pieces() const {
    int n = 0;
    for (const Plate& p : cells_)
        if (p.canMerge()) n += p.types();
    return n;
}

std::vector<Transfer> Board::transfersFrom(int x, int y, int dx, int dy) const {
    std::vector<Transfer> found;
    int x2 = x + dx, y2 = y + dy;
    if (x < 0 || y < 0 || x >= kW || y >= kH || x2 < 0 || y2 < 0 || x2 >= kW || y2 >= kH) return found;
    const Plate& giver = at(x, y);
    const Plate& receiver = at(x2, y2);
    if (!giver.canMerge() || !receiver.canMerge()) return found;
    // Room is what the receiver lacks over all types together. A giver with 3 slices facing room
    // for 2 passes 2 and keeps 1. Each type found is sized against the full room, so these are
    // alternatives: after applying one, the others must be computed again.
    int room = kPlateSlices - receiver.total();
    if (room <= 0) return found;
    for (int t = 0; t < kTypes; ++t)
        if (giver.slices[t] > 0 && receiver.slices[t] > 0)
            found.push_back({t, std::min(giver.slices[t], room), x, y, dx, dy});
    return found;
}

// The last candidate whose receiver holds one type, else `fallback`.
std::size_t Board::preferAlone(const std::vector<Transfer>& c, std::size_t fallback) const {
    for (std::size_t n = 0; n < c.size(); ++n)
        if (at(c[n].x + c[n].dx, c[n].y + c[n].dy).alone()) fallback = n;
    return fallback;
}

std::string Board::proposalKey(const Transfer& t) const {
    // One character per field keeps the key unambiguous without separators. Steps are shifted by
    // one, so -1, 0 and 1 become '0', '1' and '2'. The receiver's slices follow, which lets the
    // same transfer be proposed again once its receiver has changed.
    std::string k = {char('0' + t.x), char('0' + t.y), char('1' + t.dx), char('1' + t.dy), char('0' + t.type),
                     char('0' + t.slices)};
    for (int s : at(t.x + t.dx, t.y + t.dy).slices) k.push_back(static_cast<char>('0' + s));
    return k;
}

void Board::arrive(int x, int y) {
    if (at(x, y).total() == 0) {  // an empty plate leaves the board
        at(x, y) = Plate{};
        return;
    }
    std::vector<Transfer> around;
    // The moved cake gives in the first four calls and receives in the last four; the order
    // matters because the first candidate is the fallback. Neighbours off the board are harmless,
    // as transfersFrom returns nothing for them. With no transfer here, settle is not run at all.
    const int calls[8][4] = {{x, y, 0, 1},     {x, y, 1, 0},      {x, y, 0, -1},    {x, y, -1, 0},
                             {x, y + 1, 0, -1}, {x + 1, y, -1, 0}, {x, y - 1, 0, 1}, {x - 1, y, 1, 0}};
    for (const auto& c : calls)
        for (const Transfer& t : transfersFrom(c[0], c[1], c[2], c[3])) around.push_back(t);
    if (around.empty()) return;
    apply(around[preferAlone(around, 0)]);
    settle();
}

void Board::apply(const Transfer& t) {
    Plate& giver = at(t.x, t.y);
    at(t.x + t.dx, t.y + t.dy).slices[t.type] += t.slices;
    giver.slices[t.type] -= t.slices;
    // An emptied giver frees its cell at once, opening paths for later moves.
    if (giver.total() == 0) giver = Plate{};
    markFull();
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
    // Orders are strictly sequential. With orders {0, 3} and only a full cake of type 3, nothing
    // leaves; when a type 0 fills, it goes first and the loop then serves the waiting 3 as well.
    while (!won()) {
        Plate* pick = nullptr;
        for (Plate& p : cells_)
            if (p.here() && p.fullType == orders_[served_] && (!pick || p.token > pick->token)) pick = &p;
        if (!pick) return;
        *pick = Plate{};
        ++served_;
    }
}

// Best-first search that returns the first win it takes from the queue, not necessarily the
// shortest. No win means that the queue ran dry or the board limit was reached; the result does
// not say which. The limit is tested between expansions, so `boards` can end somewhat above it.
SearchResult searchWin(const Board& start, std::size_t boardLimit) {
    // Each board remembers the move that made it and the board it came from, so
    // the winning line can be read back without copying it into every board.
    struct Step {
        int parent;
        Move move;
    };
    struct Node {
        int priority;
        int moves;
        int step;  // -1 for the start
        Board board;
    };
    // priority_queue puts the largest on top, so the comparison is reversed to bring out the
    // lowest priority value.
    auto later = [](const Node& a, const Node& b) { return a.priority > b.priority; };
    std::priority_queue<Node, std::vector<Node>, decltype(later)> open(later);
    std::unordered_set<std::string> seen{start.key()};
    std::vector<Step> steps;
    open.push({start.pieces(), 0, -1, start});
    SearchResult result;
    while (!open.empty() && seen.size() < boardLimit) {
        Node node = open.top();
        open.pop();
        if (node.board.won()) {
            result.won = true;
            result.moves = node.moves;
            for (int s = node.step; s >= 0; s = steps[static_cast<std::size_t>(s)].parent)
                result.line.push_back(steps[static_cast<std::size_t>(s)].move);
            std::reverse(result.line.begin(), result.line.end());
            break;
        }
        for (int from = 0; from < kW * kH; ++from) {
            if (!node.board.at(from % kW, from / kW).here()) continue;
            for (int to : node.board.targets(from)) {
                Board next = node.board;
                next.move(from, to);
                // Marked as seen when queued, so a board enters the queue once, by the first line
                // that reaches it.
                if (!seen.insert(next.key()).second) continue;
                steps.push_back({node.step, {from % kW, from / kW, to % kW, to / kW}});
                // One piece less outweighs up to three extra moves: 5 pieces after 3 moves rank
                // 23, while 4 pieces after 6 moves rank 22 and are tried first.
                open.push({next.pieces() * 4 + node.moves + 1, node.moves + 1, static_cast<int>(steps.size()) - 1,
                           next});
            }
        }
    }
    result.boards = seen.size();
    return result;
}

// One order per full 360 degrees of a type summed over all cakes: 240 and 120 give one order, 540
// also gives one and the remainder is dropped. The result ascends by type, which playToWin relies
// on when it compares sorted lists.
std::vector<int> ordersOf(const std::vector<CakeEntry>& cakes) {
    std::array<int, kTypes> total{};
    for (const CakeEntry& c : cakes)
        for (int t = 0; t < kTypes; ++t) total[t] += static_cast<int>(c.degrees[t]);
    std::vector<int> orders;
    for (int t = 0; t < kTypes; ++t)
        for (int n = 0; n < total[t] / 360; ++n) orders.push_back(t);
    return orders;
}

}  // namespace campaign
