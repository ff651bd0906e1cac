/*
 * Keeps two parallel arrays, cell objects and cakes, plus the graph that findPath searches. The
 * cake array is the source for blocked cells: findPath turns it into a fresh wall list on each
 * call, so the graph needs no update when a cake moves. The arrays run row by row but the graph
 * column by column, so on a 4 by 3 board cell (1, 2) is entry 9 here and 5 there; go through
 * coordinates, not shared indices.
 */
#include "level/Board.h"

#include <algorithm>

#include "cake/Cake.h"
#include "engine/GameObject.h"

namespace dulcora {

using eng::GameObject;

void Board::build(int width, int height, GameObject* grids) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    grid_.assign(cells, nullptr);
    cakes_.assign(cells, nullptr);
    if (grids)
        for (size_t i = 0; i < cells; ++i) grid_[i] = grids->child(static_cast<int>(i));
    // Replacing the graph ends the life of the old nodes, so paths found before a build must not
    // be used after it.
    graph_ = std::make_unique<GridGraph>(width_, height_);
}

GameObject* Board::gridObject(int x, int y) const { return onBoard(x, y) ? grid_[index(x, y)] : nullptr; }

GameObject* Board::cakeObject(int x, int y) const { return onBoard(x, y) ? cakes_[index(x, y)] : nullptr; }

Cake* Board::cakeAt(int x, int y) const {
    GameObject* o = cakeObject(x, y);
    return o ? o->getComponent<Cake>() : nullptr;
}

void Board::setCakeObject(int x, int y, GameObject* cake) {
    if (onBoard(x, y)) cakes_[index(x, y)] = cake;
}

void Board::removeCake(const GameObject* cake) {
    if (!cake) return;
    std::replace(cakes_.begin(), cakes_.end(), const_cast<GameObject*>(cake), static_cast<GameObject*>(nullptr));
}

bool Board::holds(const GameObject* cake) const {
    return cake && std::find(cakes_.begin(), cakes_.end(), cake) != cakes_.end();
}

std::vector<Node*> Board::findPath(int fromX, int fromY, int toX, int toY) {
    std::vector<Location> walls;
    // The moving cake must not block itself, but a cake on the target stays a wall and makes it
    // unreachable.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (!(x == fromX && y == fromY) && cakeObject(x, y))
                walls.push_back({static_cast<float>(x), static_cast<float>(y)});
    graph_->Walls = std::move(walls);
    return AStar::Search(*graph_, graph_->node(fromX, fromY), graph_->node(toX, toY));
}

}  // namespace dulcora
