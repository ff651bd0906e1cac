#pragma once
// One transfer of slices between two neighbouring cakes, as the merge queue
// holds it: the rules' entry.
#include <string>

#include "rules/Rules.h"

namespace dulcora {

using MergeEntry = rules::Entry;

// The entry as the log and the runner show it: "i_j_amount_xPlus_yPlus_posX_posY".
inline std::string mergeEntryText(const MergeEntry& e) { return rules::entryText(e); }

}  // namespace dulcora
