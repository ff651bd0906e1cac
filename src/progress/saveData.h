#pragma once
// The player's progress, kept by the session for the whole run of the app and in
// a 12-line save file in the persistent data folder. Also carries the hand-over
// from the menu to the level screen (targetLevel, random), which is never saved.
#include <chrono>
#include <string>
#include <vector>

namespace eng {
class Log;
}

namespace dulcora {

class saveData {
public:
    explicit saveData(eng::Log& log) : log_(&log) {}

    std::string fileName = "dulcora_v2.txt";
    int targetLevel = -1;
    std::string playerString = std::string(200, '0');
    bool musicEnabled = true;
    bool fxEnabled = true;
    int language = 0;
    int winNum = 0;
    int loseNum = 0;
    int realScore = 0;
    int tieNum = 0;
    int var0 = 0;
    int var1 = 0;
    std::string str2 = std::string(200, '0');
    std::vector<std::string> levelCodes;
    int totalLevelNum = 0;
    int settingVariableCount = 12;
    std::string saveLocation = "./dulcora_v2.txt";
    std::chrono::system_clock::time_point lastCheck{};
    bool random = false;

    // Fills the built-in level table, then loads the save file, or creates it
    // when there is none. Each line is read on its own: a bad one keeps its
    // initial value and is named in the log, a number past the 32-bit range is
    // held at its end, and negative counts of wins and levels read as none. A
    // file that is not a plain file of save-file size is not read at all. Either
    // way play goes on, and the first write keeps the damaged file beside the
    // new one (".damaged") when it can, and writes the progress in any case.
    void Init();
    // Replaces the save file with the current values. The new content goes to a
    // file beside it first and is moved over the old one only when complete, so a
    // crash mid-write leaves the old file. A failure is logged once; play goes on.
    void Write();
    // side: -1 lost, 0 tie, 1 won. Counts it, caps realScore, saves.
    void updateScore(int side);
    void resetTime();

    // Where the save file lives; saveLocation becomes folder + "/" + fileName.
    void setDataFolder(const std::string& folder);
    // No file at all: Init still fills the table, Write leaves the disk alone.
    void useMemoryOnly();
    // After setDataFolder: Init reads the save file there, but nothing is ever
    // written (another copy of the game owns the folder).
    void useReadOnly() { readOnly_ = true; }
    bool readOnly() const { return readOnly_; }
    // Every member back to its initial value. The storage choice (data folder
    // or memory only) is the host's and stays.
    void resetToDefaults();
    // realScore as a table position: a negative value read from a file counts as 0.
    int builtInPositionScore() const;
    // The day shown and reported: winNum + 1, held at the largest number.
    int dayNumber() const { return winNum < kLargestNumber ? winNum + 1 : kLargestNumber; }
    static constexpr int kLargestNumber = 2147483647;

    inline static const std::string warningLine =
        "*** WARNING: DO NOT MODIFY THIS FILE, OR YOU MAY BREAK THE GAME ***";

    eng::Log& log() const { return *log_; }
    bool memoryOnly() const { return memoryOnly_; }

private:
    eng::Log* log_;
    // Where the host keeps the save file, or none at all for a level of its own.
    std::string dataFolder_ = ".";
    bool memoryOnly_ = false;
    bool readOnly_ = false;
    bool damaged_ = false;             // the file read at start-up was not whole
    bool writeFailureLogged_ = false;  // said once until a write succeeds again
    bool linkLogged_ = false;          // the save is a link: said at the first write
};

}  // namespace dulcora
