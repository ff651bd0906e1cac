#pragma once
// Small files that must survive a kill at any moment: read only when they are
// plain files of a sensible size, replaced whole through a temporary file made
// for that write alone, and a damaged file kept aside before it is replaced.
#include <cstddef>
#include <string>

namespace dulcora {

struct SmallFileRead {
    enum Status { ok, missing, notRegular, tooLarge, failed };
    Status status = failed;
    bool folder = false;  // with notRegular: a folder stands at the path
    std::string content;
    std::string reason;  // for the log when status is not ok
};

// Never blocks on a pipe, never follows a device: anything but a regular file
// of at most maxBytes is refused without reading it.
SmallFileRead readSmallFile(const std::string& path, std::size_t maxBytes);

// A temporary file beside `path` for one replacement: named after this process
// and a counter (`path` + ".tmp.<pid>.<n>"), so two processes, or two writes,
// never share one.
std::string temporaryFor(const std::string& path);

// Writes `content` to the temporary file, created afresh (a file or link left at
// its name is removed first, never followed), flushes it and renames it over
// `path`. Empty on success; otherwise what failed, and `path` is unchanged.
std::string replaceFile(const std::string& path, const std::string& content);

// Temporaries of `path` left by processes that are gone (killed mid-write) are
// removed; one whose process still runs is left to it. True when one was removed.
bool removeStaleTemporary(const std::string& path);

// Where a replacement of `path` must go: the file a link at `path` leads to when
// that is a regular file (so the link keeps working), else `path` itself.
std::string replacementTarget(const std::string& path);

struct KeptCopy {
    std::string name;    // where it was kept; empty when it could not be
    std::string reason;  // why not, for the log
    bool partial = false;  // only its first bytes were copied
};

// Keeps what stands at `path` under a new name beside it: `path` + ".damaged"
// (or ".damaged.2" and on when that is taken). A file gets a second name, or,
// where that is not possible, a copy of at most `maxCopy` bytes; a folder or
// anything else that is not a file is moved aside whole.
KeptCopy keepDamagedCopy(const std::string& path, std::size_t maxCopy = 1u << 20);

}  // namespace dulcora

namespace dulcora {

// Opens `path` for writing without following a link and without blocking on a
// pipe; anything but a regular file (or nothing) there is refused unopened.
// `truncate` empties it, else writes go to its end. The descriptor, or -1 with
// `why` set.
int openRegularForWriting(const std::string& path, bool truncate, std::string& why);

// Writes all of `text` to `fd`; false (errno set) when it could not.
bool writeAllTo(int fd, const std::string& text);

// A file that lines are appended to, guarded as the save is (see
// openRegularForWriting) and bounded: once it holds `limit` bytes it becomes
// `older` (replacing the one there) and a new one is started, so the two
// together never hold much more than twice the limit.
class AppendFile {
public:
    AppendFile(std::string path, std::string older, std::size_t limit);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // The current file becomes the older one now (a new session's log).
    void rotate();
    // Empty on success; otherwise what failed (the text is then not kept).
    std::string append(const std::string& text);
    const std::string& path() const { return path_; }

private:
    std::string open();

    std::string path_, older_;
    std::size_t limit_;
    int fd_ = -1;
    std::size_t size_ = 0;
};

}  // namespace dulcora
