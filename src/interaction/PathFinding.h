#pragma once
// Grid path finding: a graph with one node per board cell, a list of blocked
// cells the mover refills before each search, and an A* search with the
// Manhattan distance. Its tie-breaks are fixed, so equally short paths always
// come out the same way.
#include <vector>

namespace dulcora {

struct Location {
    float x = 0;
    float y = 0;
    friend bool operator==(const Location&, const Location&) = default;
};

class Node {
public:
    Node(int x, int y);

    // Orders by Priority: -1 smaller, 1 greater, 0 otherwise.
    int CompareTo(const Node& other) const;

    Location Position;
    float Priority = 0;  // path cost with which the node was last queued
};

class GridGraph {
public:
    GridGraph(int w, int h);
    // Searches hand out pointers into the graph, so it is never copied.
    GridGraph(const GridGraph&) = delete;
    GridGraph& operator=(const GridGraph&) = delete;
    GridGraph(GridGraph&&) = default;
    GridGraph& operator=(GridGraph&&) = default;

    // Grid[x, y]; nullptr for a cell outside the board.
    Node* node(int x, int y);
    const Node* node(int x, int y) const;

    bool InBounds(const Location& v) const;
    bool Passable(const Location& id) const;
    // The in-bounds, passable cells (x-1, y), (x, y+1), (x+1, y), (x, y-1), in that order.
    std::vector<Node*> Neighbours(const Node& n);
    int Cost(const Node& b) const;

    int Width = 0;
    int Height = 0;
    std::vector<Location> Walls;  // cells that cannot be entered; replaced before every search

private:
    std::vector<Node> grid_;  // column by column: index x * Height + y
};

class AStar {
public:
    // The path from start to goal without the start. When the goal cannot be
    // reached it ends at another cell or is empty; the caller checks its last node.
    static std::vector<Node*> Search(GridGraph& graph, Node* start, Node* goal);
    static float Heuristic(const Location& a, const Location& b);
};

}  // namespace dulcora
