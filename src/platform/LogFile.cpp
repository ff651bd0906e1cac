#include "platform/LogFile.h"

#include <filesystem>


namespace platform {

LogFile::LogFile(eng::Log& log, const std::string& folder) : log_(log) {
    if (folder.empty()) {
        error_ = "no data folder for the log";
        return;
    }
    namespace fs = std::filesystem;
    const fs::path dir(folder);
    path_ = (dir / kName).string();
    std::error_code ec;
    if (fs::exists(path_, ec)) fs::rename(path_, dir / kPreviousName, ec);
    out_.open(path_, std::ios::out | std::ios::trunc);
    if (!out_) {
        error_ = "the log \"" + path_ + "\" cannot be written";
        return;
    }
    listener_ = log_.addListener([this](const std::string& line) {
        // Flushed line by line, so the last words before a crash are kept.
        out_ << line << '\n' << std::flush;
    });
}

LogFile::~LogFile() {
    if (listener_) log_.removeListener(listener_);
}

}  // namespace platform
