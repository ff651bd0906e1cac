#include "progress/SafeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace dulcora {
namespace {

std::string errnoText(int err) { return std::strerror(err); }

bool writeAll(int fd, const std::string& content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's own entry list is on disk.
void syncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The first `maxBytes` of a regular file into a new file `to`. False, with
// `why`, when nothing could be copied; `partial` when the file held more.
bool copyPrefix(const std::string& from, const std::string& to, std::size_t maxBytes, bool& partial,
                std::string& why) {
    int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) {
        why = "read: " + errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        ::close(in);
        return false;
    }
    std::string content;
    char buffer[4096];
    while (content.size() < maxBytes) {
        const ssize_t n = ::read(in, buffer, std::min(sizeof buffer, maxBytes - content.size()));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    partial = content.size() >= maxBytes && static_cast<unsigned long long>(st.st_size) > maxBytes;
    ::close(in);
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "create " + to + ": " + errnoText(errno);
        return false;
    }
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        why = "write " + to + ": " + errnoText(errno);
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

// "<base>.tmp.<pid>.<n>": the process that made it, or 0 for another name.
long temporaryOwner(const std::string& entry, const std::string& base) {
    const std::string prefix = base + ".tmp.";
    if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* p = entry.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '.' || pid <= 0) return 0;
    return pid;
}

// A running process, even one of another user, still needs its temporary. A
// page in the browser is a process of its own whose writes never outlive it.
bool stillRunning(pid_t pid) {
#ifdef __EMSCRIPTEN__
    (void)pid;
    return false;
#else
    return ::kill(pid, 0) == 0 || errno == EPERM;
#endif
}

}  // namespace

SmallFileRead readSmallFile(const std::string& path, std::size_t maxBytes) {
    SmallFileRead r;
    // Non-blocking, so a pipe planted in the file's place cannot stall the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.status = errno == ENOENT || errno == ENOTDIR ? SmallFileRead::missing : SmallFileRead::failed;
        r.reason = errnoText(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.reason = errnoText(errno);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = SmallFileRead::notRegular;
        r.folder = S_ISDIR(st.st_mode);
        r.reason = r.folder ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return r;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = SmallFileRead::tooLarge;
        r.reason = "it holds " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
        ::close(fd);
        return r;
    }
    // The size is checked again while reading: the file may grow meanwhile.
    char buffer[4096];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            r.reason = errnoText(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.content.append(buffer, static_cast<std::size_t>(n));
        if (r.content.size() > maxBytes) {
            r.status = SmallFileRead::tooLarge;
            r.reason = "it holds more than " + std::to_string(maxBytes) + " bytes";
            r.content.clear();
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    r.status = SmallFileRead::ok;
    return r;
}

std::string temporaryFor(const std::string& path) {
    static std::atomic<unsigned long> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

std::string replaceFile(const std::string& path, const std::string& content) {
    const std::string temp = temporaryFor(path);
    auto create = [&] { return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); };
    int fd = create();
    if (fd < 0 && errno == EEXIST) {
        // Only a leftover of an earlier process of the same number can hold a
        // name of ours (or a planted link): it goes, a link's target untouched.
        ::unlink(temp.c_str());
        fd = create();
    }
    if (fd < 0) return "create " + temp + ": " + errnoText(errno);
    auto fail = [&](const std::string& step, int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return step + " " + temp + ": " + errnoText(err);
    };
    if (!writeAll(fd, content)) return fail("write", errno);
    if (::fsync(fd) != 0) return fail("flush", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return "close " + temp + ": " + errnoText(err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return "replace " + path + ": " + errnoText(err);
    }
    syncFolderOf(path);
    return {};
}

bool removeStaleTemporary(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string base = file.filename().string();
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    bool removed = false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long owner = temporaryOwner(name, base);
        // The one name older versions used is nobody's now.
        if (owner == 0 && name != base + ".tmp") continue;
        if (owner > 0 && owner <= INT_MAX && stillRunning(static_cast<pid_t>(owner))) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        removed = ::unlink(it->path().c_str()) == 0 || removed;
    }
    return removed;
}

std::string replacementTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string target = real;
    std::free(real);
    return target;
}

KeptCopy keepDamagedCopy(const std::string& path, std::size_t maxCopy) {
    KeptCopy kept;
    struct stat what {};
    if (::lstat(path.c_str(), &what) != 0) {
        kept.reason = errnoText(errno);
        return kept;
    }
    // Names are tried in order; far more than a player could ever have made.
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0) continue;
        if (S_ISDIR(what.st_mode)) {
            // A folder in the file's place moves aside whole, so the save has its name back.
            if (::rename(path.c_str(), name.c_str()) == 0) {
                kept.name = name;
                return kept;
            }
            kept.reason = "move aside: " + errnoText(errno);
            return kept;
        }
        // A second name for the very same file keeps every byte, even of a file
        // we could not read; where links are not possible the bytes are copied.
        if (::link(path.c_str(), name.c_str()) == 0) {
            kept.name = name;
            return kept;
        }
        if (errno == EEXIST) continue;
        const std::string linkFailure = errnoText(errno);
        if (copyPrefix(path, name, maxCopy, kept.partial, kept.reason)) {
            kept.name = name;
            return kept;
        }
        kept.reason = "link: " + linkFailure + ", copy: " + kept.reason;
        return kept;
    }
    kept.reason = "every .damaged name is taken";
    return kept;
}

}  // namespace dulcora

namespace dulcora {

int openRegularForWriting(const std::string& path, bool truncate, std::string& why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = S_ISLNK(st.st_mode) ? "it is a link" : S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        return -1;
    }
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                              (truncate ? O_TRUNC : O_APPEND),
                          0644);
    if (fd < 0) {
        why = errno == ELOOP ? std::string("it is a link") : errnoText(errno);
        return -1;
    }
    // Whatever was swapped in between the look and the open is refused as well.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAllTo(int fd, const std::string& text) { return writeAll(fd, text); }

AppendFile::AppendFile(std::string path, std::string older, std::size_t limit)
    : path_(std::move(path)), older_(std::move(older)), limit_(limit) {}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string AppendFile::open() {
    std::string why;
    fd_ = openRegularForWriting(path_, false, why);
    if (fd_ < 0) return "cannot write \"" + path_ + "\": " + why;
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return {};
}

void AppendFile::rotate() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    struct stat st {};
    // Only a regular file becomes the older one; a link or a pipe stays where it is, refused.
    if (::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        struct stat old {};
        if (::lstat(older_.c_str(), &old) != 0 || S_ISREG(old.st_mode) || S_ISLNK(old.st_mode))
            ::rename(path_.c_str(), older_.c_str());
        else
            ::unlink(path_.c_str());  // a folder holds the older name: the current file starts over
    }
}

std::string AppendFile::append(const std::string& text) {
    if (fd_ < 0)
        if (std::string failure = open(); !failure.empty()) return failure;
    if (size_ >= limit_) {
        rotate();
        if (std::string failure = open(); !failure.empty()) return failure;
    }
    if (!writeAll(fd_, text)) {
        const int err = errno;
        // No half line stays behind for the next one to follow.
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) { /* the line is lost either way */ }
        ::close(fd_);
        fd_ = -1;  // the next line starts on a fresh look at the file
        return "cannot write \"" + path_ + "\": " + errnoText(err);
    }
    size_ += text.size();
    return {};
}

}  // namespace dulcora
