/*
 * Finds a path by A* over cells that each cost 1 to enter. Search asks Neighbours for the cells
 * around the node it has just popped, and InBounds and Passable drop those off the board or listed
 * in Walls, so Walls must be current before a search begins. The cost and predecessor maps last
 * for one call; what a search leaves behind in the graph is the Priority of the nodes it queued.
 * The returned paths point into grid_, which is filled in the constructor and not resized
 * afterwards.
 */
#include "interaction/PathFinding.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/PriorityQueue.h"

namespace dulcora {

Node::Node(int x, int y) : Position{static_cast<float>(x), static_cast<float>(y)} {}

int Node::CompareTo(const Node& other) const {
    if (Priority < other.Priority) return -1;
    if (Priority > other.Priority) return 1;
    return 0;
}

GridGraph::GridGraph(int w, int h) : Width(w), Height(h) {
    // A board without area keeps an empty grid_, and node() still answers nullptr because no x and
    // y can pass its range check.
    if (w <= 0 || h <= 0) return;
    grid_.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) grid_.emplace_back(x, y);
    }
}

Node* GridGraph::node(int x, int y) {
    return const_cast<Node*>(static_cast<const GridGraph&>(*this).node(x, y));
}

const Node* GridGraph::node(int x, int y) const {
    if (x < 0 || x >= Width || y < 0 || y >= Height) return nullptr;
    return &grid_[static_cast<std::size_t>(x) * static_cast<std::size_t>(Height) + static_cast<std::size_t>(y)];
}

bool GridGraph::InBounds(const Location& v) const {
    return v.x >= 0 && v.x < static_cast<float>(Width) && v.y >= 0 && v.y < static_cast<float>(Height);
}

bool GridGraph::Passable(const Location& id) const {
    return std::find(Walls.begin(), Walls.end(), id) == Walls.end();
}

std::vector<Node*> GridGraph::Neighbours(const Node& n) {
    const float x = n.Position.x;
    const float y = n.Position.y;
    const Location around[4] = {{x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}};
    std::vector<Node*> result;
    result.reserve(4);
    for (const Location& cell : around) {
        if (!InBounds(cell) || !Passable(cell)) continue;
        if (Node* next = node(static_cast<int>(cell.x), static_cast<int>(cell.y))) result.push_back(next);
    }
    return result;
}

int GridGraph::Cost(const Node&) const { return 1; }

float AStar::Heuristic(const Location& a, const Location& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

std::vector<Node*> AStar::Search(GridGraph& graph, Node* start, Node* goal) {
    std::vector<Node*> path;
    if (start == nullptr || goal == nullptr) return path;

    std::unordered_map<Node*, Node*> cameFrom;
    std::unordered_map<Node*, float> costSoFar;
    eng::PriorityQueue<Node*> frontier;

    frontier.push(start, 0);
    cameFrom[start] = start;
    // With cost 0 on record no way back into the start is cheaper, so its predecessor stays itself
    // and the walk back below ends there.
    costSoFar[start] = 0;

    Node* current = start;
    while (!frontier.empty()) {
        current = frontier.pop();
        if (current == goal) break;
        for (Node* next : graph.Neighbours(*current)) {
            float newCost = costSoFar[current] + static_cast<float>(graph.Cost(*next));
            auto known = costSoFar.find(next);
            // Strictly smaller only: the first predecessor with the lowest cost stays.
            if (known == costSoFar.end() || newCost < known->second) {
                costSoFar[next] = newCost;
                cameFrom[next] = current;
                // The queue key adds the distance still to go: a cell reached at cost 2, three
                // columns and one row from the goal, is queued at 6, while Priority keeps the
                // plain 2.
                frontier.push(next, newCost + Heuristic(next->Position, goal->Position));
                next->Priority = newCost;
            }
        }
    }

    // If the queue ran dry, current is the last cell popped and not the goal. With start equal to
    // goal nothing is added.
    while (current != start) {
        path.push_back(current);
        current = cameFrom[current];
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace dulcora
