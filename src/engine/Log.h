#pragma once
// A diagnostic sink. Every diagnostic line of a running game goes through the
// log its session owns; tests read the lines back, the runner prints them as
// they come.
#include <functional>
#include <string>
#include <vector>

#include "engine/Signal.h"

namespace eng {

class Log {
public:
    using Listener = std::function<void(const std::string&)>;

    void write(const std::string& line) {
        lines_.push_back(line);
        heard_.emit(line);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // Listeners hear every line the moment it is written.
    int addListener(Listener listener) { return heard_.subscribe(std::move(listener)); }
    void removeListener(int id) { heard_.unsubscribe(id); }
    // True when `line` was written since the last clear().
    bool contains(const std::string& line) const;

private:
    std::vector<std::string> lines_;
    Signal<const std::string&> heard_;
};

}  // namespace eng
