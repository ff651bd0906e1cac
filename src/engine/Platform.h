#pragma once
// What the game asks of the machine it runs on, behind small interfaces the host
// installs into its session. Headless, none is installed and each use is a
// quiet no-op.
#include <string>

#include "engine/Math.h"

namespace eng {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Writes the current frame to `fileName` in the default folder for captures;
    // a file already there is never replaced.
    virtual bool capture(const std::string& fileName) = 0;
    // True when that folder holds something of this name already.
    virtual bool taken(const std::string& fileName) const { (void)fileName; return false; }
};

// Pictures by name from the app's resources: their size and pivot in pixels.
class Pictures {
public:
    virtual ~Pictures() = default;
    virtual bool has(const std::string& name) const = 0;
    virtual Vec2 size(const std::string& name) const = 0;
    virtual Vec2 pivot(const std::string& name) const = 0;
};

// Short sound effects by name: "pick", "move", "refused", "transfer", "full",
// "payment", "win". The host decides whether effects are switched on.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const std::string& effect) = 0;
};

struct Platform {
    Clipboard* clipboard = nullptr;
    ScreenCapture* capture = nullptr;
    Pictures* pictures = nullptr;
    Sound* sound = nullptr;
    void playSound(const std::string& effect) const {
        if (sound) sound->play(effect);
    }
};

}  // namespace eng
