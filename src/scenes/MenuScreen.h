#pragma once
// The menu screen "_menu": the progress bar and the next button.
#include <string>
#include <vector>

#include "engine/Scene.h"

namespace dulcora {

class menuManager;
class Session;

menuManager* buildMenuScreen(eng::Scene& s, Session& session);

// What the card says around the bar after a win: which picture the bar is
// filling (on the ribbon) and, under the percentage, the day just finished
// and how many days are left until the picture is done.
struct MenuCaptions {
    std::string title;
    std::string line;
};
// `wins` the built-in levels completed, `day` the day just finished,
// `random` when the campaign is done and days are drawn at random.
MenuCaptions menuCaptions(int wins, int day, bool random, const std::vector<int>& segments);

}  // namespace dulcora
