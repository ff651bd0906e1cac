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

// The temporary file beside `path` that a replacement goes through.
std::string temporaryFor(const std::string& path);

// Writes `content` to the temporary file, created afresh (a file or link left at
// its name is removed first, never followed), flushes it and renames it over
// `path`. Empty on success; otherwise what failed, and `path` is unchanged.
std::string replaceFile(const std::string& path, const std::string& content);

// A temporary left by a process killed mid-write is removed. True when one was.
bool removeStaleTemporary(const std::string& path);

// Keeps the file at `path` as it is under a new name beside it: `path` +
// ".damaged" (or ".damaged.2" and on when that is taken). Empty when it could
// not be kept; otherwise the name it was kept under.
std::string keepDamagedCopy(const std::string& path);

}  // namespace dulcora
