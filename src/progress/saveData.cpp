#include "progress/saveData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "level/Excerpt.h"
#include "progress/SafeFile.h"
#include "level/LevelTable.h"

namespace dulcora {
namespace {

constexpr int kSaveLines = 12;
// Twelve short lines: far below this. Anything larger is not a save file.
constexpr std::size_t kLargestSaveFile = 64 * 1024;

std::string locationFor(const saveData& sd, const std::string& folder) { return folder + "/" + sd.fileName; }

std::string shownLine(std::string_view text) { return quotedExcerpt(text, 40); }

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

enum class Whole { ok, heldAtLimit, bad };

// A number past the 32-bit range is held at the nearest end of it: a hand-edited
// count stays as large (or as small) as it can be rather than starting over.
Whole readWhole(std::string_view line, int& out) {
    std::string_view s = trimmed(line);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return Whole::bad;  // "+-1"
    }
    if (s.empty()) return Whole::bad;
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (end != s.data() + s.size()) return Whole::bad;
    if (ec == std::errc::result_out_of_range) {
        out = s.front() == '-' ? INT_MIN : INT_MAX;
        return Whole::heldAtLimit;
    }
    if (ec != std::errc()) return Whole::bad;
    out = v;
    return Whole::ok;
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


void logBadLine(const saveData& sd, int line, const std::string& why) {
    sd.log().write("save file \"" + sd.saveLocation + "\" line " + std::to_string(line) + " " + why +
                   "; it keeps its initial value");
}

// Each of lines 2 to 12 is taken on its own: a line that is missing or does not
// convert keeps the member's initial value, and every good line still counts.
// True when every line was good.
bool loadLines(saveData& sd, const std::vector<std::string>& lines) {
    bool whole = true;
    if (lines.size() < kSaveLines) {
        const int first = std::max(2, static_cast<int>(lines.size()) + 1);  // line 1 is never read
        sd.log().write("save file \"" + sd.saveLocation + "\" line " + std::to_string(first) +
                       (first < kSaveLines ? " to " + std::to_string(kSaveLines) + " are" : " is") +
                       " missing (the file has " + std::to_string(lines.size()) +
                       " lines); they keep their initial values");
        whole = false;
    }
    auto line = [&](int n) -> const std::string* {
        return static_cast<std::size_t>(n) <= lines.size() ? &lines[static_cast<std::size_t>(n - 1)] : nullptr;
    };
    auto flag = [&](int n, bool& member) {
        if (const std::string* l = line(n); l && !readFlag(*l, member)) {
            logBadLine(sd, n, shownLine(*l) + " is not True or False");
            whole = false;
        }
    };
    auto number = [&](int n, int& member) {
        const std::string* l = line(n);
        if (!l) return;
        switch (readWhole(*l, member)) {
            case Whole::ok: break;
            case Whole::heldAtLimit:
                sd.log().write("save file \"" + sd.saveLocation + "\" line " + std::to_string(n) + " " +
                               shownLine(*l) + " is out of range; it is held at " + std::to_string(member));
                break;
            case Whole::bad:
                logBadLine(sd, n, shownLine(*l) + " is not a whole number");
                whole = false;
                break;
        }
    };
    auto text = [&](int n, std::string& member) {
        if (const std::string* l = line(n)) member = *l;
    };
    text(2, sd.playerString);
    flag(3, sd.musicEnabled);
    flag(4, sd.fxEnabled);
    number(5, sd.language);
    number(6, sd.winNum);
    number(7, sd.loseNum);
    number(8, sd.realScore);
    number(9, sd.tieNum);
    number(10, sd.var0);
    number(11, sd.var1);
    text(12, sd.str2);
    if (sd.realScore < 0) {
        // No table position lies below the first: count it as no level completed.
        sd.log().write("save file \"" + sd.saveLocation + "\" line 8: " + std::to_string(sd.realScore) +
                       " levels completed counts as 0");
        sd.realScore = 0;
    }
    if (sd.winNum < 0) {
        // Days count from the first: a negative count of wins is a new player's.
        sd.log().write("save file \"" + sd.saveLocation + "\" line 6: " + std::to_string(sd.winNum) +
                       " levels won counts as 0");
        sd.winNum = 0;
    }
    return whole;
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
    // A temporary left by a save that was killed holds nothing we need: the
    // save file itself is only ever replaced whole.
    if (!readOnly_) {
        removeStaleTemporary(saveLocation);
        if (const std::string target = replacementTarget(saveLocation); target != saveLocation)
            removeStaleTemporary(target);
    }
    const SmallFileRead read = readSmallFile(saveLocation, kLargestSaveFile);
    if (read.status == SmallFileRead::missing) {
        Write();  // nothing in read-only play
        return;
    }
    if (read.status == SmallFileRead::ok) {
        if (!loadLines(*this, splitLines(read.content))) damaged_ = true;
        return;
    }
    damaged_ = true;
    log_->write("save file \"" + saveLocation + "\" could not be read (" + read.reason +
                "); playing on with the values in memory");
}

void saveData::Write() {
    if (memoryOnly_ || readOnly_) return;
    // A save the player linked elsewhere stays linked: the file it leads to is replaced.
    const std::string target = replacementTarget(saveLocation);
    if (target != saveLocation && !linkLogged_) {
        log_->write("save file \"" + saveLocation + "\" is a link; progress is written to \"" + target + "\"");
        linkLogged_ = true;
    }
    if (damaged_) {
        // What the player had stays on disk, under a name of its own, when it
        // can; either way the new progress is written, never held back by it.
        damaged_ = false;
        const KeptCopy kept = keepDamagedCopy(target, kLargestSaveFile);
        if (kept.name.empty())
            log_->write("save file \"" + saveLocation + "\" is damaged and could not be kept aside (" + kept.reason +
                        "); the new progress is written in its place");
        else
            log_->write("save file \"" + saveLocation + "\" was damaged; kept as \"" + kept.name + "\"" +
                        (kept.partial ? " (its first " + std::to_string(kLargestSaveFile) + " bytes)" : ""));
    }
    const std::string failure = replaceFile(target, fileContent(*this));
    if (failure.empty()) {
        writeFailureLogged_ = false;
        return;
    }
    // One line, not one per win: the game goes on with its progress in memory.
    if (!writeFailureLogged_)
        log_->write("save file \"" + saveLocation + "\" could not be written (" + failure +
                    "); progress is kept in memory and the file on disk is unchanged");
    writeFailureLogged_ = true;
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
    readOnly_ = false;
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
    damaged_ = false;
    writeFailureLogged_ = false;
    linkLogged_ = false;
}

int saveData::builtInPositionScore() const { return realScore < 0 ? 0 : realScore; }

}  // namespace dulcora
