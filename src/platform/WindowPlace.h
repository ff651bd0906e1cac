#pragma once
// Where the window was left: its size and place on the desktop and whether it
// was full screen, kept in "window.cfg" in the data folder (apart from the
// save file, which holds progress only) so the next start opens it alike.
#include <optional>
#include <string>

namespace platform {

struct WindowPlace {
    int width = 0, height = 0;  // the window's size when not full screen, in screen units
    int x = 0, y = 0;           // its top-left corner on the desktop
    bool placed = false;        // x and y are known
    bool fullscreen = false;

    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

inline constexpr const char* kWindowPlaceFile = "window.cfg";

// The place kept in `folder`; none when there is no file or no size in it.
// A line that cannot be read is left out and named in *note (for the log).
std::optional<WindowPlace> readWindowPlace(const std::string& folder, std::string* note = nullptr);

// Replaces the file whole; empty on success, otherwise what failed.
std::string writeWindowPlace(const std::string& folder, const WindowPlace& place);

}  // namespace platform
