#pragma once
// The one diagnostic sink. Every diagnostic line of the game goes through
// Log::write; tests read the lines back, the runner prints them as they come.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Log {
public:
    using Listener = std::function<void(const std::string&)>;

    static void write(const std::string& line);
    static const std::vector<std::string>& lines();
    static void clear();
    // Listeners hear every line the moment it is written.
    static int addListener(Listener listener);
    static void removeListener(int id);
    // True when `line` was written since the last clear().
    static bool contains(const std::string& line);
};

}  // namespace eng
