#pragma once
// Drives the game headless, frame by frame, the way a player's pointer and keys
// would: the scripted runner and the tests share it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Game.h"
#include "session/Session.h"

namespace dulcora {

class Board;
class Cake;
class LevelControl;
class OrderList;
class CampaignHost;
class Recorder;

struct SimOptions {
    std::optional<std::string> level;  // build the level screen from this code
    std::string dataDir;               // without a level: the app's data folder
    bool readOnly = false;             // read dataDir, write nothing there
    uint64_t seed = 1;
    bool drag = false;
    bool dragAndTap = false;  // drag or tap, by how far a press moves
    double fps = 60;
    int width = 1080;
    int height = 1920;
    bool shuffle = true;
    int cursor = -1;  // 0 to 8: show the on-screen cursor of that type
    eng::Platform platform;  // the machine services the session gets (pictures, clipboard, captures)
};

class SimDriver {
public:
    // Hears every diagnostic line ("log") and service call ("event") as it happens.
    using Listener = std::function<void(const std::string& kind, const std::string& line)>;

    // Loads the first screen and runs its first frame, which sets it up.
    explicit SimDriver(const SimOptions& options, Listener listener = {});
    ~SimDriver();
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    eng::Game& game() { return game_; }
    Session& session() { return session_; }
    const Session& session() const { return session_; }
    LevelControl* manager() const;  // the level screen's controller; null off the level screen
    // What callers ask of the level screen that need no more of its controller
    // (off the level screen: no board, no cakes, no orders, not finished, no
    // error, no day label).
    const Board* board() const;
    std::vector<Cake*> cakes() const;  // the cake container's children, in order
    const OrderList* orders() const;
    bool levelFinished() const;
    std::string setupError() const;
    std::string dayLabel() const;
    std::string screen() const;

    // Pointer at the centre of cell (x, y).
    eng::Vec2 cellPixel(int x, int y) const;
    void tap(int x, int y);
    void press(int x, int y);
    void move(int x, int y);
    void release(int x, int y);
    void pressAt(eng::Vec2 pixel);
    void releaseAt(eng::Vec2 pixel);
    void key(const std::string& k);
    void wait(double seconds);
    void frames(int n);
    // Presses an on-screen button by name at its centre on the screen, through
    // the same hit test a player's press goes through (its release follows in
    // the frame after); false when there is none to press there.
    bool button(const std::string& name);
    // The same, without stepping a frame (for replays that step on their own).
    bool pressButton(const std::string& name);
    // Where a player would press that button: its centre on the screen, when it
    // is shown, usable and not covered by another.
    std::optional<eng::Vec2> buttonCentre(const std::string& name) const;
    // Every pointer, key and button event from here on goes into `r` too (null: none).
    void setRecorder(Recorder* r) { record_ = r; }

    std::string code() const;
    nlohmann::json state() const;

private:
    void deliverQueuedRelease();

    Session session_;
    eng::Game game_{session_};
    Listener listener_;
    std::unique_ptr<CampaignHost> campaign_;
    Recorder* record_ = nullptr;
};

}  // namespace dulcora
