#pragma once
// The board of one level: the cell objects, the cake standing on each cell and
// the grid graph the path search runs on. Cell (x, y) is entry x + y * width.
#include <memory>
#include <vector>

#include "interaction/PathFinding.h"

namespace eng {
class GameObject;
}

namespace dulcora {

class Cake;

class Board {
public:
    // A board of width x height cells; cell (x, y) is child x + y * width of
    // `grids` (or no cell object when `grids` is null). Every cell starts empty.
    void build(int width, int height, eng::GameObject* grids);

    int width() const { return width_; }
    int height() const { return height_; }
    bool onBoard(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Null outside the board and on an empty cell.
    eng::GameObject* gridObject(int x, int y) const;
    eng::GameObject* cakeObject(int x, int y) const;
    Cake* cakeAt(int x, int y) const;
    // Ignored outside the board.
    void setCakeObject(int x, int y, eng::GameObject* cake);
    // Clears every cell that holds this cake: a cake that leaves the board
    // leaves it wherever the arrays still have it.
    void removeCake(const eng::GameObject* cake);
    // Does some cell hold this cake?
    bool holds(const eng::GameObject* cake) const;

    const std::vector<eng::GameObject*>& gridObjectsArray() const { return grid_; }
    const std::vector<eng::GameObject*>& cakeObjectsArray() const { return cakes_; }

    GridGraph& graph() { return *graph_; }
    // A shortest path from one cell to another around every other cake, without
    // the start cell. Empty, or ending elsewhere, when the target cannot be reached.
    std::vector<Node*> findPath(int fromX, int fromY, int toX, int toY);

private:
    size_t index(int x, int y) const { return static_cast<size_t>(x + y * width_); }

    int width_ = 0;
    int height_ = 0;
    std::vector<eng::GameObject*> grid_;
    std::vector<eng::GameObject*> cakes_;
    std::unique_ptr<GridGraph> graph_ = std::make_unique<GridGraph>(0, 0);
};

}  // namespace dulcora
