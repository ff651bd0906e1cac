#include "progress/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool copyBytes(const std::string& from, const std::string& to) {
    SmallFileRead read = readSmallFile(from, 1u << 20);
    if (read.status != SmallFileRead::ok) return false;
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = writeAll(fd, read.content) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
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

std::string temporaryFor(const std::string& path) { return path + ".tmp"; }

std::string replaceFile(const std::string& path, const std::string& content) {
    const std::string temp = temporaryFor(path);
    auto create = [&] { return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); };
    int fd = create();
    if (fd < 0 && errno == EEXIST) {
        // Whatever holds the name (a stale temporary, a planted link) goes; a
        // link is removed itself, its target is never touched.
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
    const std::string temp = temporaryFor(path);
    struct stat st {};
    if (::lstat(temp.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(temp.c_str()) == 0;
}

std::string keepDamagedCopy(const std::string& path) {
    for (int n = 1; n <= 20; ++n) {
        const std::string name = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0) continue;
        // A second name for the very same file keeps every byte, even of a file
        // we could not read; where links are not possible the bytes are copied.
        if (::link(path.c_str(), name.c_str()) == 0) return name;
        if (errno == EEXIST) continue;
        if (copyBytes(path, name)) return name;
        return {};
    }
    return {};
}

}  // namespace dulcora
