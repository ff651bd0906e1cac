#include "platform/LogFile.h"

#include <filesystem>

namespace platform {

LogFile::LogFile(eng::Log& log, const std::string& folder) : log_(log) {
    if (folder.empty()) {
        error_ = "no data folder for the log";
        return;
    }
    const std::filesystem::path dir(folder);
    path_ = (dir / kName).string();
    file_ = std::make_unique<dulcora::AppendFile>(path_, (dir / kPreviousName).string(), kLimitBytes);
    file_->rotate();  // a new session
    error_ = file_->append("");
    if (!error_.empty()) return;
    listener_ = log_.addListener([this](const std::string& line) {
        // Written line by line, so the last words before a crash are kept. A
        // failing write is not logged: that line would come straight back here.
        file_->append(line + '\n');
    });
}

LogFile::~LogFile() {
    if (listener_) log_.removeListener(listener_);
}

}  // namespace platform
