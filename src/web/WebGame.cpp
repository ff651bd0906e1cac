#include "WebGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "WebHost.h"
#include "engine/Buttons.h"
#include "FingerSize.h"
#include "overlays/CursorCanvas.h"

namespace web {
namespace {

constexpr render::Rgba kBackground{24, 18, 16, 255};
// Where the progress lives: a folder the page keeps in its browser storage.
constexpr const char* kDataFolder = "/data";

// Slots per command handed to the page: the kind, then its fields (see host.js).
constexpr std::size_t kSlots = 12;
// How far past its area a shape's smoothed edge may still colour a pixel.
constexpr float kReach = 2;

int32_t packColour(render::Rgba c) {
    return int32_t(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
}

int32_t floatBits(float f) {
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

}  // namespace

WebGame::WebGame(const StartOptions& o)
    : testMode_(o.testMode),
      clockStopped_(o.testMode),
      holdFirstMenu_(!o.testMode && !o.level),
      kept_(textBounds),
      minButtonPixels_(o.minButtonPixels) {
    dulcora::SimOptions so;
    so.level = o.level;
    so.dataDir = o.level ? std::string() : std::string(kDataFolder);
    so.seed = o.seed ? *o.seed : uint64_t(std::random_device{}()) << 32 | std::random_device{}();
    so.width = std::max(16, o.width);
    so.height = std::max(16, o.height);
    // The game's own cursor follows a mouse; a finger needs none.
    so.cursor = o.touchScreen ? -1 : 0;
    // A finger drags a cake or taps it; a mouse does the same.
    so.dragAndTap = true;
    so.platform.pictures = &pictures_;
    so.platform.sound = &sound_;
    sim_ = std::make_unique<dulcora::SimDriver>(so, [this](const std::string& kind, const std::string& line) {
        const std::string text = kind + ": " + line;
        host::line(text);
        if (testMode_) lines_.push_back(text);
    });
    // Every screen's buttons keep a fingertip's size, the first one's too.
    sim_->game().onScreenLoaded = [this](eng::Scene& scene) {
        fitButtonsToFingers(scene, &minButtonPixels_);
        showCursor(scene);
    };
    if (eng::Scene* s = sim_->game().scene()) {
        fitButtonsToFingers(*s, &minButtonPixels_);
        showCursor(*s);
    }
    sim_->session().soundSwitched.subscribe([this] { followSoundSettings(); });
    followSoundSettings();
    sim_->game().onDraw = [this](eng::Scene& scene) {
        if (!drawWanted_) return;
        // As on the desktop: only the objects that changed are drawn again.
        if (!kept_.update(scene) && !sizeChanged_ && shown_ > 0) return;
        drawn_ = true;
    };
    host::persist();  // a first start writes the new save file
    present(true);
}

WebGame::~WebGame() {
    sim_->game().onDraw = nullptr;
    sim_->game().onScreenLoaded = nullptr;
}

void WebGame::followSoundSettings() {
    const auto& progress = sim_->session().progress;
    sound_.setMusicOn(progress.musicEnabled);
    sound_.setEffectsOn(progress.fxEnabled);
}

void WebGame::steps(int n) {
    for (int i = 0; i < n; ++i) {
        drawWanted_ = i == n - 1;  // only the frame that is shown is drawn
        sim_->game().step();
    }
    drawWanted_ = false;
    // A save made in these frames reaches the browser's storage before the page can go away.
    if (n > 0) host::persist();
}

double WebGame::tick(double nowMs, bool atRest, bool pressed) {
    if (clockStopped_) {
        if (sizeChanged_) present(true);
        return -1;
    }
    const int most = atRest ? kMaxStepsAtRest : kMaxStepsPerFrame;
    if (lastMs_ < 0) lastMs_ = nowMs;
    owed_ += std::min(std::max(0.0, (nowMs - lastMs_) / 1000.0), most * kFrameTime);
    lastMs_ = nowMs;
    // A press is shown at once rather than at the next animation frame: the
    // game steps now, up to a step ahead of the clock, and the steps after wait
    // that much longer.
    const int n = std::max(pressed ? 1 : 0, std::min(most, int(owed_ / kFrameTime + 1e-9)));
    if (n == 0) {
        // A resized canvas has lost its picture; it is shown again without waiting for a step.
        if (sizeChanged_) present(true);
        return quietSteps_ < kQuietStepsForRest ? -1 : restMs();
    }
    owed_ -= n * kFrameTime;
    drawn_ = false;
    const uint64_t before = shown_;
    const eng::Game& g = sim_->game();
    const double due = g.nextTimedEvent();
    steps(n);
    if (drawn_) submit();
    // A change that a timed event made (the tutorial hand's blink) and that
    // sets nothing moving does not keep the page awake: it is drawn once and
    // the page sleeps till the next one.
    const bool timed = due <= g.time() + 1e-9;
    const bool moving = kept_.movesWithClock() || pointerDown_ || g.nextTimedEvent() <= g.time();
    quietSteps_ = moving || (shown_ != before && !timed) ? 0 : quietSteps_ + n;
    return quietSteps_ < kQuietStepsForRest ? -1 : restMs();
}

double WebGame::restMs() const {
    const eng::Game& g = sim_->game();
    const double next = g.nextTimedEvent();
    if (!std::isfinite(next)) return std::numeric_limits<double>::infinity();
    // The step whose clock reaches the event, and when real time owes it.
    const double steps = std::clamp(std::ceil((next - g.time()) / kFrameTime - 1e-6), 1.0, double(kMaxStepsAtRest));
    return std::max(0.0, (steps * kFrameTime - owed_) * 1000);
}

double WebGame::gameTime() const { return sim_->game().time(); }
double WebGame::nextTimedEvent() const { return sim_->game().nextTimedEvent(); }

void WebGame::frames(int n) {
    drawn_ = false;
    steps(std::max(0, n));
    if (drawn_) submit();
    else present(false);
}

void WebGame::wait(double seconds) {
    drawWanted_ = false;
    sim_->wait(seconds);
    host::persist();
    present(false);
}

void WebGame::present(bool force) {
    if (force) {
        sizeChanged_ = true;
        kept_.reset();
    }
    if (eng::Scene* s = sim_->game().scene()) kept_.update(*s);
    submit();
}

void WebGame::submit() {
    // A start passes through the menu on its way to the day; the splash stays
    // until the board is there instead of a glimpse of the empty menu.
    if (holdFirstMenu_) {
        if (sim_->screen() == "_menu" && sim_->game().time() < kFirstMenuHold) return;
        holdFirstMenu_ = false;
    }
    const eng::Game& g = sim_->game();
    const int width = g.screenWidth(), height = g.screenHeight();
    const PixelBox canvas{0, 0, width, height};
    const bool whole = sizeChanged_ || shown_ == 0 || kept_.whole();
    if (whole) wholeCanvas_.assign(1, canvas);
    const std::vector<PixelBox>& boxes = whole ? wholeCanvas_ : changed_.covering(kept_.changes(), width, height);
    if (boxes.empty()) return;  // what changed shows no different
    sizeChanged_ = false;
    if (boxes.size() == 1 && boxes[0] == canvas) {
        kept_.fullList(list_);
    } else {
        // Only what reaches into the boxes, and it draws there just what the whole frame would.
        render::Area within;
        for (const PixelBox& b : boxes) within.add(render::Area{float(b.x0), float(b.y0), float(b.x1), float(b.y1)});
        kept_.listWithin(within, kReach, list_);
    }
    packed_.assign(list_.commands().size() * kSlots, 0);
    for (std::size_t i = 0; i < list_.commands().size(); ++i) {
        const auto& c = list_.commands()[i];
        int32_t* s = &packed_[i * kSlots];
        s[0] = int32_t(c.kind);
        if (c.kind == render::DrawList::Kind::Mesh) {
            s[1] = int32_t(c.indexBegin);
            s[2] = int32_t(list_.indexEnd(i));
        } else if (c.kind == render::DrawList::Kind::Text) {
            const render::TextRun& t = list_.texts()[c.item];
            s[1] = int32_t(reinterpret_cast<intptr_t>(t.text.data()));
            s[2] = int32_t(t.text.size());
            s[3] = floatBits(t.x);
            s[4] = floatBits(t.y);
            s[5] = floatBits(t.size);
            s[6] = packColour(t.colour);
            s[7] = int32_t(t.align);
            s[8] = int32_t(t.baseline);
        } else {
            const render::PictureDraw& p = list_.pictures()[c.item];
            s[1] = int32_t(reinterpret_cast<intptr_t>(p.name.data()));
            s[2] = int32_t(p.name.size());
            s[3] = floatBits(p.dest.x);
            s[4] = floatBits(p.dest.y);
            s[5] = floatBits(p.dest.w);
            s[6] = floatBits(p.dest.h);
            s[7] = floatBits(p.rotation);
            s[8] = packColour(p.tint);
            s[9] = int32_t(p.fill);
            s[10] = floatBits(p.fillAmount);
            s[11] = p.fillReverse ? 1 : 0;
        }
    }
    // The page keeps its last frame and draws this one again only inside the boxes.
    static_assert(sizeof(PixelBox) == 4 * sizeof(int32_t));
    const auto& mesh = list_.geometry();
    host::frame(mesh.vertices.data(), int(mesh.vertices.size()), mesh.indices.data(), int(mesh.indices.size()),
                packed_.data(), int(list_.commands().size()), packColour(kBackground),
                reinterpret_cast<const int32_t*>(boxes.data()), int(boxes.size()));
    ++shown_;
}

bool WebGame::rehearse() {
    if (rehearsed_) return false;
    const eng::Game& g = sim_->game();
    if (!rehearsal_) rehearsal_ = std::make_unique<Rehearsal>(g.screenWidth(), g.screenHeight());
    if (rehearsal_->next()) return true;
    rehearsal_.reset();  // what it held is let go
    rehearsed_ = true;
    return false;
}

void WebGame::resize(int width, int height, float minButtonPixels) {
    width = std::max(16, width);
    height = std::max(16, height);
    eng::Game& g = sim_->game();
    if (g.screenWidth() == width && g.screenHeight() == height && minButtonPixels == minButtonPixels_) return;
    minButtonPixels_ = minButtonPixels;
    g.setScreenSize(width, height);
    sizeChanged_ = true;
    if (testMode_) present(true);
}

void WebGame::showCursor(eng::Scene& scene) const {
    for (eng::GameObject* o : scene.allObjects())
        if (auto* c = o->getComponent<dulcora::CursorCanvas>(); c && c->cursorHolder)
            c->cursorHolder->setActive(pointerSeen_);
}

void WebGame::pointer(int kind, float x, float y) {
    const eng::Vec2 p{x, y};
    eng::Game& g = sim_->game();
    quietSteps_ = 0;  // awake until what it does has been shown
    // Where the mouse is, the page learns only as it first moves or presses:
    // till then the game's cursor is not shown (rather than at the corner).
    if (!pointerSeen_) {
        pointerSeen_ = true;
        if (eng::Scene* s = g.scene()) showCursor(*s);
    }
    switch (kind) {
        case 0:
            if (pointerDown_) break;
            pointerDown_ = true;
            g.input().press(p);
            break;
        case 1:
            g.input().movePointer(p);
            break;
        default:
            // A cancelled touch lets go where it was, so no press is left hanging.
            if (!pointerDown_) break;
            pointerDown_ = false;
            g.input().release(p);
            break;
    }
}

void WebGame::key(const std::string& k) {
    quietSteps_ = 0;
    if (k == "R" || k == "S") sim_->game().input().pressKey(k);
}

std::optional<eng::Vec2> WebGame::where(int x, int y) const {
    const auto& board = sim_->session().levelSettings;
    if (x < 0 || y < 0 || x >= board.width || y >= board.height) return std::nullopt;
    return sim_->cellPixel(x, y);
}

bool WebGame::button(const std::string& name) {
    drawWanted_ = true;
    drawn_ = false;
    const bool pressed = sim_->button(name);
    drawWanted_ = false;
    host::persist();
    if (drawn_) submit();
    return pressed;
}

std::optional<eng::Vec2> WebGame::buttonCentre(const std::string& name) const { return sim_->buttonCentre(name); }

std::string WebGame::buttons() const {
    std::string out;
    const eng::Scene* s = sim_->game().scene();
    if (!s) return out;
    for (eng::GameObject* o : s->allObjects()) {
        const auto* b = o->getComponent<eng::Button>();
        if (!b || !eng::usable(*b)) continue;
        if (const auto area = eng::buttonArea(*s, *o))
            out += o->name + " " + std::to_string(area->centre.x - area->halfWidth) + " " +
                   std::to_string(area->centre.y - area->halfHeight) + " " + std::to_string(2 * area->halfWidth) +
                   " " + std::to_string(2 * area->halfHeight) + "\n";
    }
    return out;
}

std::string WebGame::state() const { return sim_->state().dump(); }
std::string WebGame::code() const { return sim_->code(); }
std::string WebGame::screen() const { return sim_->screen(); }

std::vector<std::string> WebGame::takeLines() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

}  // namespace web
