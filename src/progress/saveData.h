#pragma once
// The player's progress, kept for the whole run of the app and in a 12-line save
// file in the persistent data folder. Also carries the hand-over from the menu
// to the level screen (targetLevel, random), which is never saved.
#include <chrono>
#include <string>
#include <vector>

class saveData {
public:
    inline static std::string fileName = "dulcora_v2.txt";
    inline static int targetLevel = -1;
    inline static std::string playerString = std::string(200, '0');
    inline static bool musicEnabled = true;
    inline static bool fxEnabled = true;
    inline static int language = 0;
    inline static int winNum = 0;
    inline static int loseNum = 0;
    inline static int realScore = 0;
    inline static int tieNum = 0;
    inline static int var0 = 0;
    inline static int var1 = 0;
    inline static std::string str2 = std::string(200, '0');
    inline static std::vector<std::string> levelCodes;
    inline static int totalLevelNum = 0;
    inline static int settingVariableCount = 12;
    inline static std::string saveLocation = "./dulcora_v2.txt";
    inline static std::chrono::system_clock::time_point lastCheck{};
    inline static bool random = false;

    // Fills the built-in level table, then loads the save file, or creates it
    // when there is none. A file that cannot be read in full keeps what was read
    // before the faulty line, logs the file and line, and play goes on.
    static void Init();
    // Replaces the save file with the current values. The new content goes to a
    // file beside it first and is moved over the old one only when complete, so a
    // crash mid-write leaves the old file. A failure is logged; play goes on.
    static void Write();
    // side: -1 lost, 0 tie, 1 won. Counts it, caps realScore, saves.
    static void updateScore(int side);
    static void resetTime();

    // Where the save file lives; saveLocation becomes folder + "/" + fileName.
    static void setDataFolder(const std::string& folder);
    // No file at all: Init still fills the table, Write leaves the disk alone.
    static void useMemoryOnly();
    // Every member back to its initial value. The storage choice (data folder
    // or memory only) is the host's and stays.
    static void resetToDefaults();
    // realScore as a table position: a negative value read from a file counts as 0.
    static int builtInPositionScore();

    inline static const std::string warningLine =
        "*** WARNING: DO NOT MODIFY THIS FILE, OR YOU MAY BREAK THE GAME ***";
};
