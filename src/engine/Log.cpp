/*
 * Scans the held lines for an exact, whole-line match.
 */
#include "engine/Log.h"

#include <algorithm>

namespace eng {

bool Log::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace eng
