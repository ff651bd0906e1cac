#include "engine/Log.h"

#include <algorithm>

namespace eng {

void Log::write(const std::string& line) {
    lines_.push_back(line);
    // Copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) fn(line);
}

int Log::addListener(Listener listener) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& p) { return p.first == id; }),
                     listeners_.end());
}

bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace eng
