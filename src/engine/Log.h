#pragma once
// A diagnostic sink. Every diagnostic line of a running game goes through the
// log its session owns; tests read the lines back, the runner prints them as
// they come. Only the latest lines are held, so a game that runs for days
// holds no more than a few thousand; listeners (the log file) hear them all.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/Signal.h"

namespace eng {

class Log {
public:
    using Listener = std::function<void(const std::string&)>;
    static constexpr std::size_t kKeptLines = 4096;

    void write(const std::string& line) {
        if (lines_.size() >= kKeptLines) lines_.pop_front();
        lines_.push_back(line);
        ++written_;
        heard_.emit(line);
    }
    // The latest kKeptLines lines, oldest first.
    const std::deque<std::string>& lines() const { return lines_; }
    // Every line ever written, held or not.
    std::uint64_t written() const { return written_; }
    void clear() { lines_.clear(); }
    // Listeners hear every line the moment it is written.
    int addListener(Listener listener) { return heard_.subscribe(std::move(listener)); }
    void removeListener(int id) { heard_.unsubscribe(id); }
    // True when `line` is among the lines held since the last clear().
    bool contains(const std::string& line) const;

private:
    std::deque<std::string> lines_;
    std::uint64_t written_ = 0;
    Signal<const std::string&> heard_;
};

}  // namespace eng
