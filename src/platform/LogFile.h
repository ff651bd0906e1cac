#pragma once
// The diagnostic log of a desktop session, kept in a file in the data folder:
// dulcora.log for this session, dulcora.previous.log for the one before (a
// crash's last lines survive one restart). The file is guarded as the save is
// (never followed through a link, a pipe or device there refused) and bounded:
// past kLimitBytes it becomes the previous one and a new one starts.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "progress/SafeFile.h"

namespace platform {

class LogFile {
public:
    // Starts listening to `log`; with an empty folder, or one it cannot
    // write, it keeps nothing (error() says why).
    LogFile(eng::Log& log, const std::string& folder);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool open() const { return error_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    static constexpr const char* kName = "dulcora.log";
    static constexpr const char* kPreviousName = "dulcora.previous.log";
    static constexpr std::size_t kLimitBytes = 8u << 20;

private:
    eng::Log& log_;
    std::unique_ptr<dulcora::AppendFile> file_;
    std::string path_, error_;
    int listener_ = 0;
};

}  // namespace platform
