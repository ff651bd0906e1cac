#pragma once
// The level's orders: one pie type per customer, in the order they queue; how
// many are served; and the type of the customer at the counter and of the one
// behind, whom a second full cake may go to. Plain state: the level screen
// walks the customers and hands the cakes over.
#include <cstddef>
#include <vector>

namespace dulcora {

class OrderList {
public:
    // The pie types ordered, the first customer's first.
    std::vector<int>& list() { return list_; }
    const std::vector<int>& list() const { return list_; }
    int size() const { return static_cast<int>(list_.size()); }
    bool empty() const { return list_.empty(); }

    // A pie type's degrees at the start of the level: one order per whole cake.
    void add(int degree, int type) {
        for (int k = 0; k < degree / 360; ++k) list_.push_back(type);
    }

    // How many customers have been served (levelScore).
    int served() const { return served_; }
    void serve() { ++served_; }
    bool allServed() const { return served_ == size(); }
    bool ordersLeft() const { return served_ >= 0 && served_ < size(); }

    // The order at the counter (targetTask; -1 before the first call) and the
    // one behind it (targetTaskNext; -2 when there is none).
    int current() const { return current_; }
    int next() const { return next_; }
    // The next customer steps up: false when every order is served.
    bool callNext() {
        if (!ordersLeft()) return false;
        current_ = list_[static_cast<std::size_t>(served_)];
        next_ = served_ + 1 < size() ? list_[static_cast<std::size_t>(served_ + 1)] : -2;
        return true;
    }

private:
    std::vector<int> list_;
    int served_ = 0;
    int current_ = -1;
    int next_ = -1;
};

}  // namespace dulcora
