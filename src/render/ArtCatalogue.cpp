// Which pictures the game paints, their sizes and hot spots, and who paints each.
#include <string>
#include <unordered_map>

#include "render/Art.h"
#include "render/ArtParts.h"

namespace render::art {
namespace {

// Maps each exact picture name to its size, hot spot and painter, in one table that is built at
// the first lookup and only read afterwards. Asking for a size, drawing and asking about motion
// all start with the same find, so a name absent from the table gives null or false and draws
// nothing.
struct Entry {
    PictureInfo info;
    void (*paint)(Pen&, const std::string& name, const Pose&);
    bool (*moves)(const Pose&) = nullptr;  // none: the picture never changes with the clock
};

std::unordered_map<std::string, Entry> makeCatalogue() {
    std::unordered_map<std::string, Entry> c;
    // The name must end in its single digit: paintCustomer takes the figure from the last
    // character, so "customer_3" draws character 3 whatever the pose's variant says.
    for (int i = 0; i < 5; ++i) c["customer_" + std::to_string(i)] = {{240, 320, 120, 318}, paintCustomer, customerMoves};
    c["hand"] = {{110, 130, 30, 4}, paintHand};
    for (const char* n : {"ui/restart", "ui/warning", "ui/sound_on", "ui/sound_off"}) c[n] = {{128, 128, 64, 64}, paintIcon};
    c["ui/next"] = {{320, 130, 160, 65}, paintIcon};
    for (int i = 0; i < 5; ++i) c["progress/" + std::to_string(i)] = {{512, 512, 256, 256}, paintProgress};
    // Cursors: 64-pixel pictures with the hot spot where each one points.
    c["cursors/hand_outline"] = {{64, 64, 22, 4}, paintCursor};
    c["cursors/hand_outline_pressed"] = {{64, 64, 22, 8}, paintCursor};
    for (int i = 1; i <= 8; ++i) {
        const std::string plain = "cursors/cursor" + std::to_string(i);
        const PictureInfo spot = cursorHotSpot(i);
        c[plain] = {spot, paintCursor};
        // Both names share one hot spot, so swapping one picture for the other keeps the pointing
        // pixel in place.
        c[plain + ".2"] = {spot, paintCursor};
    }
    c["cursors/click"] = {{64, 64, 32, 32}, paintClick, clickMoves};
    return c;
}

const std::unordered_map<std::string, Entry>& catalogue() {
    static const std::unordered_map<std::string, Entry> c = makeCatalogue();
    return c;
}

}  // namespace

const PictureInfo* pictureInfo(const std::string& name) {
    const auto& c = catalogue();
    auto it = c.find(name);
    // Points into the static table, so it stays valid until the program exits and the caller must
    // not free it.
    return it == c.end() ? nullptr : &it->second.info;
}

bool drawPicture(Pen& pen, const std::string& name, const Pose& pose) {
    const auto& c = catalogue();
    auto it = c.find(name);
    if (it == c.end()) return false;
    it->second.paint(pen, name, pose);
    return true;
}

bool pictureMoves(const std::string& name, const Pose& pose) {
    const auto& c = catalogue();
    auto it = c.find(name);
    // The null test must precede the call, since still pictures such as "hand" have no function
    // here. An idle "customer_0" gives true at 5 seconds and false at 8, past its settling time.
    return it != c.end() && it->second.moves && it->second.moves(pose);
}

}  // namespace render::art
