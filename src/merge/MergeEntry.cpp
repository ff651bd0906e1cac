/*
 * Writes a merge entry out as text and builds the records that pair an entry with the degrees on
 * the receiving cake at that moment. Both builders go through one helper and differ in the kind
 * they set.
 */
#include "merge/MergeEntry.h"

#include "cake/Cake.h"
#include "level/LevelCode.h"

namespace dulcora {

std::string mergeEntryText(const MergeEntry& e) {
    return std::to_string(e.i) + "_" + std::to_string(e.j) + "_" + floatText(e.amount) + "_" + std::to_string(e.xPlus) +
           "_" + std::to_string(e.yPlus) + "_" + std::to_string(e.posX) + "_" + std::to_string(e.posY);
}

namespace {
MergeRecord record(MergeRecord::Kind kind, const MergeEntry& e, const Cake& receiver) {
    MergeRecord r;
    r.kind = kind;
    r.entry = e;
    // Stops at the shorter list; slots past the cake's pies keep their initial value.
    for (size_t k = 0; k < r.receiver.size() && k < receiver.pieList.size(); ++k)
        r.receiver[k] = receiver.pieList[k]->pieTotalDegree;
    return r;
}
}  // namespace

MergeRecord proposalKey(const MergeEntry& e, const Cake& receiver) { return record(MergeRecord::proposal, e, receiver); }

MergeRecord startRecord(const MergeEntry& e, const Cake& receiver) {
    MergeRecord r = record(MergeRecord::start, e, receiver);
    r.entry.j = 0;  // a start record names the giving slot only
    return r;
}

}  // namespace dulcora
