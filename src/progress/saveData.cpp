#include "progress/saveData.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/Log.h"
#include "level/LevelTable.h"

namespace dulcora {
namespace {

constexpr int kSaveLines = 12;

std::string locationFor(const saveData& sd, const std::string& folder) { return folder + "/" + sd.fileName; }

std::string shownLine(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() > kShown) return "\"" + std::string(text.substr(0, kShown)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool readFlag(std::string_view line, bool& out) {
    std::string_view s = trimmed(line);
    auto is = [s](std::string_view word) {
        if (s.size() != word.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (is("true")) { out = true; return true; }
    if (is("false")) { out = false; return true; }
    return false;
}

bool readWhole(std::string_view line, int& out) {
    std::string_view s = trimmed(line);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;  // "+-1"
    }
    if (s.empty()) return false;
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

// A line ends at a line feed, a carriage return, or both together.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

std::string errnoText(int err) { return std::string(std::strerror(err)); }

bool readWholeFile(const std::string& path, std::string& out, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = errnoText(errno);
        return false;
    }
    out.clear();
    char buffer[4096];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = errnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

void logReadStop(const saveData& sd, int line, const std::string& why) {
    sd.log().write("save file \"" + sd.saveLocation + "\" line " + std::to_string(line) + " " + why +
                    "; lines " + std::to_string(line) + " to 12 keep the values in memory");
}

// Takes lines 2 to 12 in order and stops at the first that is missing or does not convert.
void loadLines(saveData& sd, const std::vector<std::string>& lines) {
    auto present = [&](int n) {
        if (static_cast<std::size_t>(n) <= lines.size()) return true;
        logReadStop(sd, n, "is missing (the file has " + std::to_string(lines.size()) + " lines)");
        return false;
    };
    auto flag = [&](int n, bool& member) {
        if (!present(n)) return false;
        if (readFlag(lines[static_cast<std::size_t>(n - 1)], member)) return true;
        logReadStop(sd, n, shownLine(lines[static_cast<std::size_t>(n - 1)]) + " is not True or False");
        return false;
    };
    auto whole = [&](int n, int& member) {
        if (!present(n)) return false;
        if (readWhole(lines[static_cast<std::size_t>(n - 1)], member)) return true;
        logReadStop(sd, n, shownLine(lines[static_cast<std::size_t>(n - 1)]) + " is not a whole number");
        return false;
    };
    auto text = [&](int n, std::string& member) {
        if (!present(n)) return false;
        member = lines[static_cast<std::size_t>(n - 1)];
        return true;
    };
    text(2, sd.playerString) && flag(3, sd.musicEnabled) && flag(4, sd.fxEnabled) &&
        whole(5, sd.language) && whole(6, sd.winNum) && whole(7, sd.loseNum) &&
        whole(8, sd.realScore) && whole(9, sd.tieNum) && whole(10, sd.var0) &&
        whole(11, sd.var1) && text(12, sd.str2);
}

std::string fileContent(const saveData& sd) {
    auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    std::string lines[kSaveLines] = {
        saveData::warningLine,
        sd.playerString,
        flag(sd.musicEnabled),
        flag(sd.fxEnabled),
        std::to_string(sd.language),
        std::to_string(sd.winNum),
        std::to_string(sd.loseNum),
        std::to_string(sd.realScore),
        std::to_string(sd.tieNum),
        std::to_string(sd.var0),
        std::to_string(sd.var1),
        sd.str2,
    };
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += '\n';
    }
    return content;
}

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

void logWriteFailure(const saveData& sd, const std::string& step, int err) {
    sd.log().write("save file \"" + sd.saveLocation + "\" could not be written (" + step + ": " +
                    errnoText(err) + "); the file on disk is unchanged");
}

}  // namespace

void saveData::Init() {
    log_->write("init______________" + (memoryOnly_ ? std::string() : dataFolder_));
    const std::vector<std::string>& table = dulcora::builtInLevelCodes();
    // A second start-up in the same process (a headless session that played a
    // level of its own first, say) must not list the campaign twice.
    if (!std::equal(table.begin(), table.end(), levelCodes.begin(), levelCodes.end()))
        levelCodes.insert(levelCodes.end(), table.begin(), table.end());
    totalLevelNum = static_cast<int>(levelCodes.size());
    if (memoryOnly_) return;

    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(saveLocation, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        Write();
        return;
    }
    std::string content;
    std::string reason;
    if (ec) {
        reason = ec.message();
    } else if (!readWholeFile(saveLocation, content, reason)) {
        // reason is set
    } else {
        loadLines(*this, splitLines(content));
        return;
    }
    log_->write("save file \"" + saveLocation + "\" could not be read (" + reason +
                    "); playing on with the values in memory");
}

void saveData::Write() {
    if (memoryOnly_) return;
    const std::string content = fileContent(*this);
    const std::string temp = saveLocation + ".tmp";

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logWriteFailure(*this, "create " + temp, errno);
        return;
    }
    if (!writeAll(fd, content)) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        logWriteFailure(*this, "write " + temp, err);
        return;
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        logWriteFailure(*this, "flush " + temp, err);
        return;
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        logWriteFailure(*this, "close " + temp, err);
        return;
    }
    if (::rename(temp.c_str(), saveLocation.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        logWriteFailure(*this, "replace", err);
        return;
    }
    syncFolderOf(saveLocation);
}

void saveData::updateScore(int side) {
    // Counters saturate: a hand-edited file may hold the largest value already.
    auto bump = [](int& counter) {
        if (counter < INT_MAX) ++counter;
    };
    if (side == -1) bump(loseNum);
    if (side == 0) bump(tieNum);
    if (side == 1) {
        bump(winNum);
        bump(realScore);
    }
    if (realScore > totalLevelNum) realScore = totalLevelNum;
    Write();
}

void saveData::resetTime() {
    log_->write("-------------------------------reset");
    lastCheck = std::chrono::system_clock::now();
}

void saveData::setDataFolder(const std::string& folder) {
    dataFolder_ = folder;
    memoryOnly_ = false;
    saveLocation = locationFor(*this, folder);
}

void saveData::useMemoryOnly() {
    memoryOnly_ = true;
    saveLocation.clear();
}

void saveData::resetToDefaults() {
    fileName = "dulcora_v2.txt";
    targetLevel = -1;
    playerString = std::string(200, '0');
    musicEnabled = true;
    fxEnabled = true;
    language = 0;
    winNum = 0;
    loseNum = 0;
    realScore = 0;
    tieNum = 0;
    var0 = 0;
    var1 = 0;
    str2 = std::string(200, '0');
    levelCodes.clear();
    totalLevelNum = 0;
    settingVariableCount = 12;
    saveLocation = memoryOnly_ ? std::string() : locationFor(*this, dataFolder_);
    lastCheck = {};
    random = false;
}

int saveData::builtInPositionScore() const { return realScore < 0 ? 0 : realScore; }

}  // namespace dulcora
