#pragma once
// A diagnostic sink. Every diagnostic line of a running game goes through the
// log its session owns; tests read the lines back, the runner prints them as
// they come.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Log {
public:
    using Listener = std::function<void(const std::string&)>;

    void write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // Listeners hear every line the moment it is written.
    int addListener(Listener listener);
    void removeListener(int id);
    // True when `line` was written since the last clear().
    bool contains(const std::string& line) const;

private:
    std::vector<std::string> lines_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace eng
