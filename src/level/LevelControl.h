#pragma once
// The level screen's controller as the tools, the runner, the hint, the key
// cursor and the tests reach it: its authored parts and settings, its families
// of state (each declared here only; take the family's own header to use it),
// and the rules' steps they call by name. `GameManager` is the one
// implementation; this header only declares, so a change inside the controller
// rebuilds the controller's own units and not every one that drives it.
#include <string>
#include <vector>

#include "rules/Rules.h"

namespace eng {
class Button;
class GameObject;
class ParticleEffect;
}  // namespace eng

namespace dulcora {

class Board;
class Cake;
class MergeQueue;
class OrderList;
class Selection;
class Session;
class customer;
class tutorial;
class warning;

class LevelControl {
public:
    virtual ~LevelControl() = default;

    // The running game: its progress, services and settings. Set when the screen is built.
    Session* session = nullptr;

    // Public settings (authored; defaults when nothing is authored).
    std::string levelString;
    std::vector<int> availableCakes4Editor{0, 1, 2, 3, 4, 5};
    int totalCake4Editor = 1;
    bool isDragMode = false;
    // Both at once (a touch screen's input): a press that moves past a few
    // pixels drags the cake, a press that lifts in place is a tap.
    bool isDragAndTap = false;
    bool taskShuffle = true;
    bool mergeControl = true;

    // Orders and customers.
    int totalCustomerNum = 5;
    eng::GameObject* customerContainer = nullptr;
    eng::GameObject* deliverPoint = nullptr;

    // Board.
    eng::GameObject* grids = nullptr;
    eng::GameObject* cakeContainer = nullptr;
    int GraphWidth = rules::kBoardWidth;
    int GraphHeight = rules::kBoardHeight;
    eng::Button* refreshButton = nullptr;
    eng::GameObject* txt = nullptr;
    dulcora::tutorial* tut = nullptr;
    dulcora::tutorial* tut2 = nullptr;
    eng::ParticleEffect* particleBurst = nullptr;
    dulcora::warning* warning = nullptr;
    bool levelFinished = false;
    eng::GameObject* redCarpet = nullptr;
    eng::GameObject* parquet = nullptr;

    // The set-up's result for a level code that could not be read.
    std::string setupError;

    // The board: cell objects, the cake on each cell (null where none stands or
    // outside the board), the cake container's children in order, and the board
    // as the rules see it now.
    virtual Board& board() = 0;
    virtual const Board& board() const = 0;
    virtual eng::GameObject* gridObject(int x, int y) const = 0;
    virtual eng::GameObject* cakeObject(int x, int y) const = 0;
    virtual Cake* cakeAt(int x, int y) const = 0;
    virtual std::vector<Cake*> cakes() const = 0;
    virtual rules::Board rulesBoard() const = 0;
    bool onBoard(int x, int y) const { return x >= 0 && y >= 0 && x < GraphWidth && y < GraphHeight; }

    // The families of state.
    virtual Selection& selection() = 0;
    virtual const Selection& selection() const = 0;
    virtual MergeQueue& mergeQueue() = 0;
    virtual const MergeQueue& mergeQueue() const = 0;
    virtual OrderList& orders() = 0;
    virtual const OrderList& orders() const = 0;
    // The cakes of the transfers running now, giver then receiver of each.
    virtual const std::vector<const Cake*>& cakesInTransfer() const = 0;

    // The steps, by the rules' names.
    virtual void tapCell(int x, int y) = 0;  // from the pointer or the keyboard's cursor
    virtual void checkMerge(int posX, int posY) = 0;
    virtual void autoCheck() = 0;
    virtual void addTask(int degree, int index) = 0;
    virtual void checkTask() = 0;
    virtual dulcora::customer* customerAt(int index) const = 0;

    // Authoring aids.
    virtual void fillRandom() = 0;
    virtual void printLevelCode() = 0;
    virtual std::string levelCode() const = 0;  // what printLevelCode writes, without side effects
};

}  // namespace dulcora
