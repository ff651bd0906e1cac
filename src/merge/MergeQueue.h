#pragma once
// The merge queue: transfers wait in it in order and run one at a time. While
// one runs the queue is busy (until the frame after its end); once it has
// drained, the automatic check is due. Plain state: the level screen serves it,
// and the hint, the runner and the tests read it.
#include <vector>

#include "merge/MergeEntry.h"
#include "rules/Rules.h"

namespace dulcora {

class MergeQueue {
public:
    // The entries waiting, the first served first.
    std::vector<MergeEntry>& entries() { return entries_; }
    const std::vector<MergeEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    void push(const MergeEntry& e) { entries_.push_back(e); }
    void clear() { entries_.clear(); }

    // A transfer runs (NowMerging).
    bool busy() const { return busy_; }
    void setBusy(bool busy) { busy_ = busy; }

    // The automatic check runs once the queue has drained after a move or a transfer.
    bool autoCheckDue() const { return autoCheckDue_; }
    void setAutoCheckDue(bool due) { autoCheckDue_ = due; }

    // The head to serve when nothing runs: the queue turns busy and the
    // automatic check due; the head leaves with dropHead once it has started.
    bool canStart() const { return !busy_ && !entries_.empty(); }
    MergeEntry start() {
        busy_ = true;
        autoCheckDue_ = true;
        return entries_.front();
    }
    void dropHead() {
        if (!entries_.empty()) entries_.erase(entries_.begin());
    }

    // Nothing runs, waits or is due: the board is at rest as far as merges go.
    bool atRest() const { return !busy_ && entries_.empty() && !autoCheckDue_; }

    // The automatic check's proposal keys since the last move.
    rules::ProposalLog& proposals() { return proposals_; }
    const rules::ProposalLog& proposals() const { return proposals_; }

private:
    std::vector<MergeEntry> entries_;
    bool busy_ = false;
    bool autoCheckDue_ = false;
    rules::ProposalLog proposals_;
};

}  // namespace dulcora
