#pragma once
// One writer per data folder: a process that plays on a folder holds an
// advisory lock (flock) on the folder itself for as long as it runs, so a second
// copy of the game started on it can say so instead of rolling the first one's
// progress back. The lock goes with the process, however it ends.
#include <string>

namespace dulcora {

class FolderLock {
public:
    enum Status { held, inUse, failed };

    // Tries once, without waiting.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Status status() const { return status_; }
    // With inUse or failed: one line saying what is wrong, naming the folder, in the player's language.
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    Status status_ = failed;
    std::string problem_;
};

}  // namespace dulcora
