// The order list, the queue of customers, and finding a full cake to hand over.
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "level/GameManager.h"
#include "orders/customer.h"

namespace dulcora {

using eng::GameObject;

void GameManager::addTask(int degree, int index) {
    orders_.add(degree, index);
}

customer* GameManager::customerAt(int index) const {
    if (!customerContainer) return nullptr;
    GameObject* o = customerContainer->child(index);
    return o ? o->getComponent<dulcora::customer>() : nullptr;
}

void GameManager::setTask() {
    if (!orders_.callNext()) return;
    const int n = orders_.size(), served = orders_.served();
    delivery_.nextOrder();
    auto& tw = scene().tweens();
    // Every customer walks to its own place in the queue, 4 apart from the
    // counter, from wherever it stands. A walk still under way from the last
    // call (its order was served before the customer reached the counter) is
    // stopped first: it would fight the new one, and its arrival would make a
    // customer idle on its way to the counter.
    if (dulcora::customer* c = customerAt(served)) {
        tw.killTarget(c->gameObject());
        tw.localMoveAxisTo(c->gameObject(), 1, 0.0f, 1.0f)
            .setEase(eng::Ease::Linear)
            .onUpdate([c] { c->stage(); })
            .onComplete([this] { customerArrived(true, orders_.served()); });
        c->walk();
    }
    for (int i = served + 1; i < n; ++i) {
        dulcora::customer* c = customerAt(i);
        if (!c) continue;
        tw.killTarget(c->gameObject());
        const float place = 4.0f * static_cast<float>(i - served);
        tw.localMoveAxisTo(c->gameObject(), 1, place, 1.0f)
            .setEase(eng::Ease::Linear)
            .onUpdate([c] { c->stage(); })
            .onComplete([this, i] { customerArrived(false, i); });
        c->walk();
    }
}

void GameManager::checkTask() {
    const std::vector<Cake*> all = cakes();
    for (Cake* c : all) {
        if (c->isFullIndex != -1 || c->situation != Cake::idle) continue;
        setCakeObject(c->xGrid, c->yGrid, c->gameObject());
        if (const int k = rules::wholeSlot(plateOf(*c)); k >= 0) c->makeFull(k);
    }
    // One delivery per order: a second full cake of the same type waits on
    // the board for the next order of its type.
    if (delivery_.inFlight()) return;
    const std::optional<rules::Delivery> found = rules::chooseDelivery(rulesBoard(), orders_.current(), orders_.next());
    Cake* chosen = found ? cakeAt(found->x, found->y) : nullptr;
    if (!chosen) return;
    const bool foundNext = found->foundNext;
    delivery_.send();
    chosen->makeDelivered();
    const int xx = chosen->xGrid, yy = chosen->yGrid;
    auto& tw = scene().tweens();
    tw.killTarget(chosen->gameObject());
    chosen->settleScale();  // a full cake's shake may still be running
    eng::Vec3 to = deliverPoint ? deliverPoint->position() : eng::Vec3{};
    tw.moveTo(chosen->gameObject(), to, 0.5f).onComplete([this, xx, yy, foundNext] { cakeDelivered(xx, yy, foundNext); });
}

void GameManager::arrangeCustomers() {
    std::vector<int>& taskList = orders_.list();
    const int n = orders_.size();
    std::vector<int> characters;
    while (static_cast<int>(characters.size()) < n) {
        int c = random().range(0, totalCustomerNum);
        const size_t k = characters.size();
        if (k >= 1 && c == characters[k - 1]) continue;
        if (k >= 2 && c == characters[k - 2]) continue;
        characters.push_back(c);
    }
    if (taskShuffle)
        for (int k = 0; k < n; ++k) {
            int j = random().range(k, n);
            std::swap(taskList[static_cast<size_t>(k)], taskList[static_cast<size_t>(j)]);
        }
    if (!customerContainer || !customer) return;
    const eng::Vec3 base = customerContainer->position();
    for (int i = 0; i < n; ++i) {
        GameObject* obj = customer(scene());
        obj->setPosition({base.x, base.y + 4.0f * static_cast<float>(i + 1), base.z});
        obj->setLocalEuler({0, 0, 0});
        obj->setParent(customerContainer, true);
        obj->getComponent<dulcora::customer>()->setCharacter(characters[static_cast<size_t>(i)],
                                                             taskList[static_cast<size_t>(i)]);
        obj->name = "customer_" + std::to_string(i);
    }
}

void GameManager::customerArrived(bool isNextOne, int index) {
    dulcora::customer* c = customerAt(index);
    if (!isNextOne) {
        if (c) c->makeIdle();
        return;
    }
    if (c) c->showSpeech();
    checkTask();
}

}  // namespace dulcora
