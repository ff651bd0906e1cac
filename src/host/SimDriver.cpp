/*
 * Runs the game headless and plays the player's part, turning cells, pixels, keys and button names
 * into input events. Pointer and key calls tell the recorder, queue the event and step one frame
 * so that it takes effect, while pressButton leaves the stepping to its caller. A button's release
 * that is still queued gets a frame of its own before the next pointer event. The queries look up
 * the level controller afresh and fall back to empty answers or session settings when there is
 * none.
 */
#include "cake/Cake.h"
#include "cake/Pie.h"
#include "host/SimDriver.h"
#include "interaction/Selection.h"
#include "merge/MergeQueue.h"
#include "orders/OrderList.h"

#include "engine/Buttons.h"
#include "engine/Camera.h"
#include "host/CampaignHost.h"
#include "host/Recorder.h"
#include "level/LevelControl.h"
#include "orders/customer.h"
#include "scenes/App.h"
#include "scenes/LevelScreen.h"

namespace dulcora {

using nlohmann::json;

// What the options say about the session and the frame is set before registerScreens, and the log
// listener is in place by then, so messages from building the first screen are heard too. Both
// callbacks capture this, which ties them to the object's address.
SimDriver::SimDriver(const SimOptions& o, Listener listener) : listener_(std::move(listener)) {
    session_.random.seed(o.seed);
    session_.platform = o.platform;
    game_.setFrameTime(1.0 / (o.fps > 0 ? o.fps : 60));
    game_.setScreenSize(o.width, o.height);
    if (listener_) session_.log.addListener([this](const std::string& l) { listener_("log", l); });

    LevelScreenSettings& ls = session_.levelSettings;
    ls.isDragMode = o.drag;
    ls.isDragAndTap = o.dragAndTap;
    ls.taskShuffle = o.shuffle;
    ls.cursorOverlay = o.cursor >= 0;
    // A cursor of -1 hides the overlay and stores type 0, so no negative type is kept; 3 shows it
    // with type 3.
    ls.cursorType = o.cursor >= 0 ? o.cursor : 0;
    registerScreens(game_, session_);
    if (o.level) {
        // A level of its own: no save file, no services, no menu.
        startLevel(game_, session_, *o.level);
    } else {
        campaign_ = std::make_unique<CampaignHost>(game_, session_, o.dataDir, [this](const std::string& line) {
            if (listener_) listener_("event", line);
        }, o.readOnly);
    }
    game_.step();  // the first frame runs the screen's set-up
}

// Defined here because CampaignHost is only declared in the header, and unique_ptr needs the
// complete type to delete it.
SimDriver::~SimDriver() = default;

// Searched for at each call, since a step can replace the scene. Callers must expect null and
// should not keep the pointer over a step.
LevelControl* SimDriver::manager() const {
    return game_.scene() ? game_.scene()->findComponent<LevelControl>() : nullptr;
}

const Board* SimDriver::board() const {
    const LevelControl* gm = manager();
    return gm ? &gm->board() : nullptr;
}

std::vector<Cake*> SimDriver::cakes() const {
    const LevelControl* gm = manager();
    return gm ? gm->cakes() : std::vector<Cake*>();
}

const OrderList* SimDriver::orders() const {
    const LevelControl* gm = manager();
    return gm ? &gm->orders() : nullptr;
}

bool SimDriver::levelFinished() const {
    const LevelControl* gm = manager();
    return gm && gm->levelFinished;
}

std::string SimDriver::setupError() const {
    const LevelControl* gm = manager();
    return gm ? gm->setupError : std::string();
}

std::string SimDriver::dayLabel() const {
    const LevelControl* gm = manager();
    return gm && gm->txt ? gm->txt->visual().text : std::string();
}

std::string SimDriver::screen() const { return game_.scene() ? game_.scene()->name() : std::string(); }

// The computed centre is a fallback: where the cell has an object on the level screen, that
// object's real position is projected instead. Without a camera the answer is (0, 0), not an
// error, and the cell is not checked against the board here.
eng::Vec2 SimDriver::cellPixel(int x, int y) const {
    LevelControl* gm = manager();
    eng::Scene* s = game_.scene();
    eng::Camera* cam = s ? s->mainCamera() : nullptr;
    if (!cam) return {0, 0};
    eng::Vec3 world = layout::cellCentre(x, y, gm ? gm->GraphWidth : session_.levelSettings.width);
    if (gm)
        if (eng::GameObject* cell = gm->gridObject(x, y)) world = cell->position();
    eng::Vec3 p = cam->worldToScreen(world);
    return {p.x, p.y};
}

// After pressButton the press takes one frame and the release the next, so this steps an extra
// frame only while that release is still owed.
void SimDriver::deliverQueuedRelease() {
    // A press or move queued into the frame that still owes a button's release
    // would make one frame see both; the release gets its frame first.
    if (game_.input().releaseQueued()) game_.step();
}

void SimDriver::pressAt(eng::Vec2 p) {
    deliverQueuedRelease();
    // Recorded after any owed frame and before the step, so the recorder is handed the game as it
    // stands when the event is queued.
    if (record_) record_->press(game_, p);
    game_.input().press(p);
    game_.step();
}

void SimDriver::releaseAt(eng::Vec2 p) {
    deliverQueuedRelease();
    if (record_) record_->release(game_, p);
    game_.input().release(p);
    game_.step();
}

void SimDriver::tap(int x, int y) {
    press(x, y);
    release(x, y);
}

void SimDriver::press(int x, int y) { pressAt(cellPixel(x, y)); }

void SimDriver::move(int x, int y) {
    deliverQueuedRelease();
    // The pixel is worked out only now, because the frame stepped above may have moved the cell or
    // the camera.
    if (record_) record_->move(game_, cellPixel(x, y));
    game_.input().movePointer(cellPixel(x, y));
    game_.step();
}

void SimDriver::release(int x, int y) { releaseAt(cellPixel(x, y)); }

void SimDriver::key(const std::string& k) {
    if (record_) record_->key(game_, k);
    game_.input().pressKey(k);
    game_.step();
}

void SimDriver::wait(double seconds) { game_.advance(seconds); }

void SimDriver::frames(int n) {
    for (int i = 0; i < n; ++i) game_.step();
}

bool SimDriver::button(const std::string& name) {
    if (!pressButton(name)) return false;
    game_.step();
    return true;
}

std::optional<eng::Vec2> SimDriver::buttonCentre(const std::string& name) const {
    eng::Scene* s = game_.scene();
    if (!s) return std::nullopt;
    // "next" is the menu's nextButton; "restart" the level screen's restart button.
    for (eng::GameObject* o : s->allObjects()) {
        // A namesake that fails a test below is passed over, so a hidden button does not mask a
        // usable one later in the list.
        if (o->name != name && o->name != name + "Button") continue;
        auto* b = o->getComponent<eng::Button>();
        if (!b || !eng::usable(*b)) continue;
        const std::optional<eng::ButtonArea> area = eng::buttonArea(*s, *o);
        // A button hidden under another one cannot be pressed by a player either.
        if (!area || eng::buttonAt(*s, area->centre) != b) continue;
        return area->centre;
    }
    return std::nullopt;
}

bool SimDriver::pressButton(const std::string& name) {
    const std::optional<eng::Vec2> centre = buttonCentre(name);
    if (!centre) return false;
    // Recorded only once the button is found, so a failed press leaves no trace, and by name, not
    // by pixel.
    if (record_) record_->button(game_, name);
    // Pressed where a player would press it: the next frame's own hit test
    // presses it, and the release follows in the frame after.
    game_.input().tap(*centre);
    return true;
}

std::string SimDriver::code() const {
    LevelControl* gm = manager();
    return gm ? gm->levelCode() : std::string();
}

json SimDriver::state() const {
    json j;
    j["time"] = game_.time();
    j["frame"] = game_.frame();
    j["screen"] = screen();
    LevelControl* gm = manager();
    // Off the level screen the object ends here with time, frame and screen; readers must test for
    // the other keys.
    if (!gm) return j;
    j["selection"] = {gm->selection().picked().x, gm->selection().picked().y};
    j["nowMerging"] = gm->mergeQueue().busy();
    json queue = json::array();
    for (const MergeEntry& e : gm->mergeQueue().entries()) queue.push_back(mergeEntryText(e));
    j["queue"] = queue;
    j["levelScore"] = gm->orders().served();
    j["targetTask"] = gm->orders().current();
    j["targetTaskNext"] = gm->orders().next();
    j["taskList"] = gm->orders().list();
    j["levelFinished"] = gm->levelFinished;
    j["drag"] = {gm->selection().dragX(), gm->selection().dragY()};
    json cakes = json::array();
    for (Cake* c : gm->cakes()) {
        // Started as an array so that a cake without pies shows [] and not null.
        json d = json::array();
        for (Pie* p : c->pieList) d.push_back(p->pieTotalDegree);
        cakes.push_back({{"x", c->xGrid},
                         {"y", c->yGrid},
                         {"situation", Cake::situationName(c->situation)},
                         {"degrees", d},
                         {"full", c->isFullIndex},
                         {"active", c->gameObject()->activeSelf()}});
    }
    j["cakes"] = cakes;
    json customers = json::array();
    // Without a container the key is still written, with an empty array.
    if (gm->customerContainer)
        for (eng::GameObject* o : gm->customerContainer->children()) {
            auto* c = o->getComponent<customer>();
            if (!c) continue;
            eng::Vec3 p = o->localPosition();
            customers.push_back({{"name", o->name},
                                 {"state", customer::situationName(c->cSituation)},
                                 {"order", c->orderIndex},
                                 {"character", c->characterIndex},
                                 {"position", {p.x, p.y, p.z}},
                                 {"active", o->activeSelf()}});
        }
    j["customers"] = customers;
    return j;
}

}  // namespace dulcora
