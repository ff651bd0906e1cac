/*
 * Turns a WindowPlace into short "key = value" text and back. Reading takes the file line by line,
 * trims each key and value, and checks numbers against fixed ranges, so a damaged line costs only
 * its own setting. A result needs both width and height; position counts only as a pair. Writing
 * produces the same keys, so what it saves within those ranges reads back equal.
 */
#include "platform/WindowPlace.h"

#include <charconv>
#include <sstream>

#include "progress/SafeFile.h"

namespace platform {

namespace {

constexpr std::size_t kMaxBytes = 4096;  // five short lines; anything bigger is not this file
constexpr int kMaxSide = 16384, kMaxOffset = 65536;

// The "\r" lets a file with Windows line ends read the same, since getline strips only "\n".
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Takes the text only if the number fills it: "540" passes, while "540px", "+5" and an empty value
// fail. On failure `out` keeps its earlier value.
bool wholeNumber(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc{} || r.ptr != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

std::optional<WindowPlace> readWindowPlace(const std::string& folder, std::string* note) {
    if (folder.empty()) return std::nullopt;
    // The name is joined without a separator, so `folder` must already end in one.
    const dulcora::SmallFileRead read = dulcora::readSmallFile(folder + kWindowPlaceFile, kMaxBytes);
    if (read.status == dulcora::SmallFileRead::missing) return std::nullopt;
    if (read.status != dulcora::SmallFileRead::ok) {
        if (note) *note = std::string(kWindowPlaceFile) + ": " + read.reason;
        return std::nullopt;
    }
    WindowPlace place;
    bool hasX = false, hasY = false;
    std::istringstream lines(read.content);
    std::string bad;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so the note gives the line's real
        // position in the file.
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        const std::string key = eq == std::string::npos ? line : trimmed(line.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : trimmed(line.substr(eq + 1));
        int v = 0;
        bool ok = true;
        if (key == "width") ok = wholeNumber(value, 64, kMaxSide, place.width);
        else if (key == "height") ok = wholeNumber(value, 64, kMaxSide, place.height);
        else if (key == "x") ok = hasX = wholeNumber(value, -kMaxOffset, kMaxOffset, place.x);
        else if (key == "y") ok = hasY = wholeNumber(value, -kMaxOffset, kMaxOffset, place.y);
        else if (key == "fullscreen" && wholeNumber(value, 0, 1, v)) place.fullscreen = v == 1;
        else ok = false;
        if (!ok) bad += (bad.empty() ? "" : ", ") + std::to_string(number);
    }
    if (note && !bad.empty()) *note = std::string(kWindowPlaceFile) + ": line " + bad + " left out (not a setting of the window)";
    // Accepted sizes start at 64, so 0 can only mean that no valid line set it.
    if (place.width == 0 || place.height == 0) return std::nullopt;
    place.placed = hasX && hasY;
    if (!place.placed) place.x = place.y = 0;  // half a place is none
    return place;
}

std::string writeWindowPlace(const std::string& folder, const WindowPlace& place) {
    if (folder.empty()) return "no data folder";
    std::string text = "# The game window as it was last left; the game writes this file when it closes.\n";
    text += "width = " + std::to_string(place.width) + "\nheight = " + std::to_string(place.height) + "\n";
    // Leaving both lines out is how an unknown position is stored; reading then finds neither and
    // leaves `placed` false.
    if (place.placed) text += "x = " + std::to_string(place.x) + "\ny = " + std::to_string(place.y) + "\n";
    text += std::string("fullscreen = ") + (place.fullscreen ? "1" : "0") + "\n";
    return dulcora::replaceFile(folder + kWindowPlaceFile, text);
}

}  // namespace platform
