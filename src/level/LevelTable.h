#pragma once
// The campaign: the built-in level codes, in order of play.
#include <string>
#include <vector>

namespace dulcora {

const std::vector<std::string>& builtInLevelCodes();

}  // namespace dulcora
