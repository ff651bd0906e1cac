#pragma once
// Minimum-priority queue with float priorities. The same item may be queued any
// number of times, and entries of equal priority come out in the order they went
// in, so a search that depends on tie order is repeatable on every platform.
// Priorities must not be NaN.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

template <typename T>
class PriorityQueue {
public:
    void push(T item, float priority) {
        heap_.push_back(Entry{priority, nextOrder_++, std::move(item)});
        std::push_heap(heap_.begin(), heap_.end(), ComesOutLater{});
    }

    // Takes out the entry with the lowest priority; the earliest of equals.
    T pop() {
        assert(!heap_.empty());
        std::pop_heap(heap_.begin(), heap_.end(), ComesOutLater{});
        T item = std::move(heap_.back().item);
        heap_.pop_back();
        return item;
    }

    bool empty() const { return heap_.empty(); }
    std::size_t size() const { return heap_.size(); }

private:
    struct Entry {
        float priority;
        std::uint64_t order;  // insertion counter: the second key
        T item;
    };
    // The heap keeps its greatest entry in front, so "greater" means "comes out later".
    struct ComesOutLater {
        bool operator()(const Entry& a, const Entry& b) const {
            if (a.priority != b.priority) return a.priority > b.priority;
            return a.order > b.order;
        }
    };

    std::vector<Entry> heap_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace eng
