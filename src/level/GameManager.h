#pragma once
// The level controller: it owns the board of the level screen, reads the
// player's input, moves cakes, serves the merge queue, and runs the orders,
// customers and the end of the level. Its operations live in the folders of
// their subsystems (level/, interaction/, merge/, orders/). Only those and the
// screen's builder include this header: everyone else drives the controller
// through `LevelControl` (level/LevelControl.h).
#include <string>
#include <vector>

#include "cake/Cake.h"
#include "engine/Components.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Signal.h"
#include "interaction/PathFinding.h"
#include "interaction/Selection.h"
#include "level/Board.h"
#include "level/LevelControl.h"
#include "merge/MergeEntry.h"
#include "merge/MergeQueue.h"
#include "orders/Delivery.h"
#include "orders/OrderList.h"
#include "rules/Rules.h"

namespace dulcora {

class saveData;
class Services;

class GameManager final : public eng::Component, public LevelControl {
public:
    // Heard when a customer takes a cake (from the cell it stood on), and when
    // the level's last order has been paid.
    eng::Signal<int, int> orderServed;
    eng::Signal<> levelWon;

    // Authored templates: a customer, a cake, a cake's path line, and the
    // flying slice of each pie type.
    eng::Template customer;
    eng::Template cakeTemplate;
    eng::Template line;
    std::vector<eng::Template> particleList;  // flying slice per pie type

    // The pointer layer of the cells and the hint.
    static constexpr int kPointerLayer = 6;
    static constexpr uint32_t kPointerMask = 64;

    ~GameManager() override;

    // Level set-up, once per load of the level screen.
    void start() override;
    // The frame tick.
    void update() override;

    // The board: cell objects, the cake on each cell ([x, y] at x + y * GraphWidth;
    // null where no cake stands) and the grid graph. Built by the set-up.
    Board& board() override { return board_; }
    const Board& board() const override { return board_; }
    const std::vector<eng::GameObject*>& gridObjectsArray() const { return board_.gridObjectsArray(); }
    const std::vector<eng::GameObject*>& cakeObjectsArray() const { return board_.cakeObjectsArray(); }
    GridGraph& map() { return board_.graph(); }
    // Board access (null outside the board).
    eng::GameObject* gridObject(int x, int y) const override { return board_.gridObject(x, y); }
    eng::GameObject* cakeObject(int x, int y) const override { return board_.cakeObject(x, y); }
    Cake* cakeAt(int x, int y) const override { return board_.cakeAt(x, y); }
    void setCakeObject(int x, int y, eng::GameObject* cake) { board_.setCakeObject(x, y, cake); }
    std::vector<Cake*> cakes() const override;  // the cake container's children, in order
    // The board as the rules see it now: every cake on its cell, as it stands,
    // numbered by its place among the cake container's children; the orders and
    // how many are served.
    rules::Board rulesBoard() const override;

    // Input and selection: what the pointer holds, and the steps on it.
    Selection& selection() override { return selection_; }
    const Selection& selection() const override { return selection_; }
    // A tap on cell (x, y), from the pointer or the keyboard's cursor.
    void tapCell(int x, int y) override;
    void selectFirstOne(int x, int y);
    void releaseSelected(int x, int y);
    void selectsecondOne(int x, int y);
    void dropTheDraggedCake();
    void cakeBack(int x, int y);

    // Moving a cake.
    void relocateCake(int xClick, int yClick, int xClick_2, int yClick_2);
    void cakeRelocated(int xx, int yy);

    // Merging: the queue, and the steps that fill and serve it.
    MergeQueue& mergeQueue() override { return merges_; }
    const MergeQueue& mergeQueue() const override { return merges_; }
    std::vector<MergeEntry> checkNeighbour(int posX, int posY, int xPlus, int yPlus);
    void checkMerge(int posX, int posY) override;
    void thisIsMerge(const MergeEntry& str);
    void checkQueu();
    void arrangeQueu() {}
    eng::Routine stopMerge();
    void queuCancelled(int posX, int xPlus, int posY, int yPlus);
    bool allSuitable() const;
    void autoCheck() override;

    // Orders, customers, delivery and the level's end.
    OrderList& orders() override { return orders_; }
    const OrderList& orders() const override { return orders_; }
    void addTask(int degree, int index) override;
    void setTask();
    void checkTask() override;
    void arrangeCustomers();
    void customerArrived(bool isNextOne, int index);
    void cakeDelivered(int xx, int yy, bool anotherReady);
    eng::Routine moneyDelivered(bool anotherReady);
    eng::Routine closeParticle();
    void levelCompleted();
    eng::Routine back2Menu(float waitTime);
    void refreshLevel();
    dulcora::customer* customerAt(int index) const override;

    // Authoring aids.
    void fillRandom() override;
    void printLevelCode() override;
    std::string levelCode() const override;

    // The cakes of the transfers running now, giver then receiver of each.
    const std::vector<const Cake*>& cakesInTransfer() const override { return inTransfer_; }
    void takeSS();
    // Key H: points out the next move of a winning line, changing nothing.
    void showHint();
    eng::Template hintHand;

private:
    saveData& save() const;
    Services& services() const;
    void buildFromCode(const std::string& code);
    void takeAuthoredCakes();
    void placeCakes();
    eng::Routine playPie(int posX, int posY, int i, int posX_1, int posY_1, float startAngle_1, int j, float totalAngle);
    eng::Routine allPiesPlayed(float t, int posX, int posY, int posX_1, int posY_1, int j, float totalAngle,
                               eng::GameObject* container);
    Cake* giverOf(const MergeEntry& e) const { return cakeAt(e.posX, e.posY); }
    Cake* receiverOf(const MergeEntry& e) const { return cakeAt(e.receiverX(), e.receiverY()); }

    bool inTransfer(const Cake* c) const;
    // Drag and tap: a press held on a cake becomes a drag once it moves far enough.
    void dragOnceMoved(const eng::InputState& in);

    Board board_;
    MergeQueue merges_;
    OrderList orders_;
    Selection selection_;
    std::vector<const Cake*> inTransfer_;
    Delivery delivery_;
};

// A cake as the rules see it: its slots, rotation, state and whether it is full.
rules::Plate plateOf(const Cake& c);

}  // namespace dulcora
