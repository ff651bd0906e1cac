// The level set-up: board arrays, grid graph, cakes from a level code (or the
// authored cakes), orders, day label and the first customers.
#include <array>
#include <cmath>

#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "level/GameManager.h"
#include "level/LevelCode.h"
#include "orders/customer.h"
#include "overlays/tutorial.h"
#include "session/Session.h"

namespace dulcora {

using eng::GameObject;
using eng::Vec3;

GameManager::~GameManager() = default;

// Goes by the container's children and not by the board, so it also returns inactive cakes and
// cakes that hold no cell.
std::vector<Cake*> GameManager::cakes() const {
    std::vector<Cake*> out;
    if (!cakeContainer) return out;
    for (GameObject* c : cakeContainer->children())
        if (auto* k = c->getComponent<Cake>()) out.push_back(k);
    return out;
}

// Both accessors reach through session, which must be set before start() runs.
saveData& GameManager::save() const { return session->progress; }
Services& GameManager::services() const { return session->services; }

// The order of steps matters: the board must exist before cakes look up their cells, and the
// orders must be filled before customers and tasks are arranged. The cakes come from the built-in
// table when targetLevel is not -1, otherwise from levelString, and if that is empty too, from the
// cakes already in the container, which get random slices.
void GameManager::start() {
    merges_.clear();
    if (refreshButton) refreshButton->gameObject()->setActive(false);
    board_.build(GraphWidth, GraphHeight, grids);

    if (save().targetLevel != -1 || !levelString.empty()) {
        if (levelString.empty()) {
            if (save().winNum == 0) {
                if (tut) tut->gameObject()->setActive(true);
            } else if (save().winNum == 30) {
                if (tut2) tut2->gameObject()->setActive(true);
            }
            if (redCarpet && save().realScore > 25) redCarpet->setActive(true);
            if (parquet && save().realScore > 34) parquet->setActive(true);
        }
        if (save().targetLevel != -1) {
            // A number outside the table is recorded in setupError and builds no cakes, yet the
            // rest of the set-up still runs.
            if (save().targetLevel < 0 || save().targetLevel >= static_cast<int>(save().levelCodes.size())) {
                setupError = "level " + std::to_string(save().targetLevel) + " is not in the built-in table";
                log().write("level set-up: " + setupError);
            } else {
                buildFromCode(save().levelCodes[static_cast<size_t>(save().targetLevel)]);
            }
        } else {
            buildFromCode(levelString);
        }
    } else {
        takeAuthoredCakes();
        fillRandom();
    }
    placeCakes();

    if (txt) txt->editVisual().text = "天 " + std::to_string(save().dayNumber());
    if (orders_.empty())
        log().write("level set-up: no pie type adds up to 360 degrees, so there are no orders and this level cannot be won");
    arrangeCustomers();
    setTask();
}

void GameManager::buildFromCode(const std::string& code) {
    LevelCodeReadResult read = readLevelCode(code, GraphWidth, GraphHeight);
    if (!read.ok()) {
        // Nothing is built from a code that cannot be read.
        setupError = read.error;
        log().write("level code refused: " + read.error);
        return;
    }
    // Sums the degrees of each pie type over all cakes, to be passed to addTask after the loop.
    // Two cakes with 120 and 240 degrees of type 2 lead to addTask(360, 2); a type that no cake
    // holds is passed with 0.
    std::array<float, pies::kCount> totals{};
    for (const CakeEntry& e : read.cakes) {
        if (!cakeTemplate) break;
        GameObject* obj = cakeTemplate(scene());
        GameObject* cell = gridObject(e.x, e.y);
        Vec3 p = cell ? cell->position() : Vec3{};
        obj->setPosition({p.x, p.y, p.z - 0.21f});
        obj->setLocalEuler({0, 0, 0});
        Cake* cake = obj->getComponent<Cake>();
        cake->xGrid = e.x;
        cake->yGrid = e.y;
        cake->shiftDegree = e.rotation;
        for (size_t k = 0; k < e.degrees.size() && k < cake->pieList.size(); ++k)
            cake->pieList[k]->pieTotalDegree = e.degrees[k];
        obj->setParent(cakeContainer, true);
        // This angle is relative to the parent, so it is set after the cake has joined the
        // container.
        obj->setLocalEuler({-90, 0, 0});
        for (size_t k = 0; k < totals.size(); ++k) totals[k] += e.degrees[k];
    }
    for (int k = 0; k < pies::kCount; ++k) addTask(static_cast<int>(totals[static_cast<size_t>(k)]), k);
}

// Gives each cake the nearest cell. The search starts at 100, so a cell has to be closer than that
// to count, and on a tie the lower child index wins.
void GameManager::takeAuthoredCakes() {
    for (Cake* cake : cakes()) {
        float best = 100;
        int kept = -1;
        if (grids) {
            Vec3 cp = cake->gameObject()->position();
            for (int i = 0; i < grids->childCount(); ++i) {
                float d = Vec3::distance(cp, grids->child(i)->position());
                if (d < best) {
                    best = d;
                    kept = i;
                }
            }
        }
        if (kept < 0) {
            log().write("level set-up: an authored cake stands 100 or more units from every cell and gets none");
            // This position is off the board, so placeCakes finds no cell and leaves the cake
            // where it stands.
            cake->xGrid = -1;
            cake->yGrid = -1;
            continue;
        }
        // Reverses the board's x + y * width numbering: with a width of 4, child 7 is column 3,
        // row 1.
        cake->yGrid = kept / GraphWidth;
        cake->xGrid = kept % GraphWidth;
    }
}

void GameManager::placeCakes() {
    // The line thickness follows the screen width, 20 per 1000, so a width of 1080 gives 21.6.
    const float thickness = static_cast<float>(scene().game().screenWidth()) * 20.0f / 1000.0f;
    for (Cake* cake : cakes()) {
        GameObject* obj = cake->gameObject();
        const int x = cake->xGrid, y = cake->yGrid;
        if (GameObject* cell = gridObject(x, y)) {
            setCakeObject(x, y, obj);
            Vec3 p = cell->position();
            obj->setPosition({p.x, p.y, p.z - 0.21f});
        }
        // Runs for cakes without a cell too. After a completed random fill it is the second call
        // on the same cake, so setupCake has to bear being repeated.
        cake->setupCake();
        if (line) {
            GameObject* l = line(scene());
            l->setParent(nullptr, false);
            l->setLocalPosition({0, 0, 1});
            l->setLocalEuler({0, 0, 0});
            l->editVisual().thickness = thickness;
            cake->line = l;
        }
    }
}

}  // namespace dulcora
