#pragma once
// One transfer of slices between two neighbouring cakes, as the merge queue
// holds it, and the records the automatic check keeps of what it proposed.
#include <array>
#include <string>

namespace dulcora {

class Cake;

struct MergeEntry {
    int i = 0;         // giving slot
    int j = 0;         // receiving slot
    float amount = 0;  // degrees that move
    int xPlus = 0;     // step from the giver to the receiver
    int yPlus = 0;
    int posX = 0;      // the giver's cell
    int posY = 0;

    int receiverX() const { return posX + xPlus; }
    int receiverY() const { return posY + yPlus; }
    friend bool operator==(const MergeEntry&, const MergeEntry&) = default;
};

// The entry as the log and the runner show it: "i_j_amount_xPlus_yPlus_posX_posY".
std::string mergeEntryText(const MergeEntry& e);

// What the automatic check remembers of a transfer: a proposal (the entry and
// the receiver's contents when it was proposed) or the start of a transfer (the
// receiver's contents before it). A start record never equals a proposal.
struct MergeRecord {
    enum Kind { proposal, start };
    Kind kind = proposal;
    MergeEntry entry;
    std::array<float, 6> receiver{};
    friend bool operator==(const MergeRecord&, const MergeRecord&) = default;
};

MergeRecord proposalKey(const MergeEntry& e, const Cake& receiver);
MergeRecord startRecord(const MergeEntry& e, const Cake& receiver);

}  // namespace dulcora
