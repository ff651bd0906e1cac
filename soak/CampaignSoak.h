#pragma once
// dulcora-soak --campaign: whole campaigns played through the app, with kills.
#include <cstdint>
#include <string>

namespace dulcora {

struct CampaignSoakOptions {
    long levels = 2000;    // at least this many levels started
    uint64_t seed = 1;
    int killPercent = 50;  // of the player processes, killed at a random moment
    int quitPercent = 4;   // of the levels, left mid-level by a player that quits
    int perProcess = 15;   // levels a player plays at most before it quits
    std::string folder;    // kept when given; else a new temporary folder
};

// Plays from an empty data folder. 0 when every win reached the save file, 1
// with a message otherwise.
int campaignSoak(const CampaignSoakOptions& options);

}  // namespace dulcora
