#pragma once
// The desktop's answers to what the game asks of the machine: the system
// clipboard, and captures of the window's last frame into the data folder.
#include <string>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace platform {

class Window;

class DesktopClipboard : public eng::Clipboard {
public:
    explicit DesktopClipboard(eng::Log& log) : log_(log) {}
    void setText(const std::string& text) override;

private:
    eng::Log& log_;
};

// Captures what was last drawn, into `folder` (none when it is empty).
class DesktopCapture : public eng::ScreenCapture {
public:
    DesktopCapture(Window& window, std::string folder, eng::Log& log)
        : window_(window), folder_(std::move(folder)), log_(log) {}
    bool capture(const std::string& fileName) override;
    bool taken(const std::string& fileName) const override;

private:
    Window& window_;
    std::string folder_;
    eng::Log& log_;
};

}  // namespace platform
