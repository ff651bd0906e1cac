/*
 * Takes the lock in the constructor and gives it up by closing the descriptor in the destructor,
 * so once construction ends fd_ is open exactly when the status is held.
 */
#include "progress/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Text.h"

namespace dulcora {

FolderLock::FolderLock(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        problem_ = eng::trf(eng::tr("the data folder \"%s\" cannot be opened: %s"), folder.c_str(), std::strerror(errno));
        return;
    }
    int rc;
    // A lock held elsewhere fails at once with EWOULDBLOCK; only a call interrupted by a signal is
    // tried again.
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        status_ = held;
        return;
    }
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        status_ = inUse;
        problem_ = eng::trf(eng::tr("the data folder \"%s\" is in use by another copy of the game"), folder.c_str());
        return;
    }
    // A file system without locks: play goes on, as before there were any.
    problem_ = eng::trf(eng::tr("the data folder \"%s\" cannot be locked: %s"), folder.c_str(), std::strerror(err));
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace dulcora
