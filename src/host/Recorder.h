#pragma once
// Writes a game as it is played into a dulcora-sim script: every pointer and key
// event at the frame it reached the game, with the frames between, so that the
// runner replays it frame for frame. The first lines name the runner options
// (seed, screen size, level or data folder) that the replay needs.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Game.h"

namespace dulcora {

struct RecordOptions {
    uint64_t seed = 1;
    int width = 1080, height = 1920;  // the game's screen in pixels
    bool drag = false;
    bool dragAndTap = false;
    std::optional<std::string> level;  // a level of its own; else the app with its data folder
    std::string dataDir;               // where the save file was read from
    // Frames the game has already run that the runner runs before its script
    // (the runner's first frame sets the first screen up).
    uint64_t startFrame = 1;
};

class Recorder {
public:
    // Opens (replacing) the script at `path`; check ok() and error().
    Recorder(const std::string& path, const RecordOptions& options);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Empty while every line has reached the file (a full disk, a size limit).
    const std::string& writeFailure() const { return failed_; }
    const std::string& path() const { return path_; }

    // Each call notes one event the host is about to hand to the game.
    void press(const eng::Game& game, eng::Vec2 p);
    void release(const eng::Game& game, eng::Vec2 p);
    void move(const eng::Game& game, eng::Vec2 p);
    void key(const eng::Game& game, const std::string& k);
    void button(const eng::Game& game, const std::string& name);
    void resize(const eng::Game& game, int width, int height);
    // The frames played since the last event, and the end state for comparison.
    void finish(const eng::Game& game);

private:
    void line(const eng::Game& game, const std::string& text);
    void put(const std::string& text);

    std::string path_;
    int fd_ = -1;
    std::string failed_;
    bool ok_ = false;
    bool finished_ = false;
    std::string error_;
    uint64_t frame_ = 0;
};

// The runner's command line that replays a record made with `options`.
std::string replayCommand(const RecordOptions& options, const std::string& script);

// A text in single quotes for a shell command line.
std::string shellQuoted(const std::string& text);

}  // namespace dulcora
