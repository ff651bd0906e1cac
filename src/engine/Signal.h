#pragma once
// A notice that listeners subscribe to, so a screen hears what the rules did
// instead of looking every frame. Emitting runs the listeners in the order they
// subscribed; one may unsubscribe (itself too) while the notice runs.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    int subscribe(Listener listener) {
        const int id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void unsubscribe(int id) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& l) { return l.first == id; }),
                         listeners_.end());
    }
    void emit(Args... args) const {
        const auto listeners = listeners_;
        for (const auto& [id, fn] : listeners) fn(args...);
    }
    bool empty() const { return listeners_.empty(); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace eng
