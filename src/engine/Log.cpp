#include "engine/Log.h"

#include <algorithm>
#include <utility>

namespace eng {
namespace {
struct Sink {
    std::vector<std::string> lines;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
};
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

void Log::write(const std::string& line) {
    Sink& s = sink();
    s.lines.push_back(line);
    // Copy: a listener may add or remove listeners.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) fn(line);
}

const std::vector<std::string>& Log::lines() { return sink().lines; }

void Log::clear() { sink().lines.clear(); }

int Log::addListener(Listener listener) {
    Sink& s = sink();
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    auto& l = sink().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}

bool Log::contains(const std::string& line) {
    const auto& l = sink().lines;
    return std::find(l.begin(), l.end(), line) != l.end();
}

}  // namespace eng
