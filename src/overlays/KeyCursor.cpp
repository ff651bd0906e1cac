/*
 * Turns key presses into cell moves, taps and button presses, and gives way to the pointer.
 * update() first lets pointer activity hide the cursor, then passes the keys that takes() accepts
 * to key(), and last has placeMarks() bring the two marks in line with the result. shown_ and
 * focus_ exclude each other: tab() clears shown_ when it focuses a button, and move() drops the
 * focus.
 */
#include "overlays/KeyCursor.h"

#include "engine/Buttons.h"
#include "engine/Game.h"
#include "engine/Scene.h"
#include "level/LevelControl.h"

namespace dulcora {

namespace {

struct Step {
    const char* key;
    int dx, dy;
};
// Up is towards row 5, the top of the board on the screen.
constexpr Step kSteps[] = {{"Left", -1, 0}, {"Right", 1, 0}, {"Up", 0, 1},  {"Down", 0, -1},
                           {"A", -1, 0},    {"D", 1, 0},     {"W", 0, 1},   {"S", 0, -1}};

bool acts(const std::string& k) { return k == "Return" || k == "Space"; }

}  // namespace

KeyCursor* KeyCursor::of(const eng::Scene& scene) { return scene.findComponent<KeyCursor>(); }

// move() uses `board` unchecked and relies on this refusing step keys without one. S is tested
// first because it is also in kSteps, where it would be taken even with the cursor hidden.
bool KeyCursor::takes(const std::string& k) const {
    if (k == "S") return board && shown_ && !focus_;
    if (k == "Tab" || acts(k)) return true;
    for (const Step& s : kSteps)
        if (k == s.key) return board != nullptr;
    return false;
}

// Checked anew on each call, since the button may have been destroyed, hidden or made unusable
// after Tab reached it.
eng::Button* KeyCursor::focused() const {
    if (!focus_ || focus_->destroyed() || !focus_->activeInHierarchy()) return nullptr;
    eng::Button* b = focus_->getComponent<eng::Button>();
    return b && eng::usable(*b) ? b : nullptr;
}

void KeyCursor::update() {
    const eng::InputState& in = scene().game().inputState();
    // The pointer takes over the moment it moves or presses.
    if (pointerSeen_ && (in.buttonDown || in.pointer.x != lastPointer_.x || in.pointer.y != lastPointer_.y)) hide();
    lastPointer_ = in.pointer;
    // The first frame has no earlier position to compare with, so it only records one.
    pointerSeen_ = true;
    // S is read before the keys move anything, so one S is one thing.
    for (const std::string& k : in.keysDown)
        if (takes(k)) key(k);
    placeMarks();
}

void KeyCursor::key(const std::string& k) {
    if (k == "Tab") return tab();
    if (acts(k)) {
        // A focused button comes before the cell, and a finished level gets no taps.
        if (eng::Button* b = focused()) {
            b->press();
        } else if (board && shown_ && !board->levelFinished) {
            board->tapCell(x_, y_);
        }
        return;
    }
    for (const Step& s : kSteps)
        if (k == s.key) return move(s.dx, s.dy);
}

// Tab onto a button hides the cell cursor, so the next step key only brings it back, at the cell
// it had. A step off the board leaves it in place.
void KeyCursor::move(int dx, int dy) {
    focus_ = nullptr;
    if (!shown_) {
        shown_ = true;  // the first key shows where the cursor is
        return;
    }
    if (board->onBoard(x_ + dx, y_ + dy)) {
        x_ += dx;
        y_ += dy;
    }
}

void KeyCursor::tab() {
    // The buttons in the order the screen made them; after the last, back to the cells.
    bool passed = focus_ == nullptr;
    for (eng::GameObject* o : scene().allObjects()) {
        eng::Button* b = o->getComponent<eng::Button>();
        if (!b || !o->activeInHierarchy() || !eng::usable(*b)) continue;
        if (passed) {
            focus_ = o;
            shown_ = false;
            return;
        }
        if (o == focus_) passed = true;
    }
    focus_ = nullptr;
    shown_ = board != nullptr;
}

void KeyCursor::hide() {
    shown_ = false;
    focus_ = nullptr;
}

void KeyCursor::placeMarks() {
    eng::GameObject* cell = board && shown_ ? board->gridObject(x_, y_) : nullptr;
    if (cellMark) {
        if (cell) {
            const eng::Vec3 p = cell->position();
            cellMark->setPosition({p.x, p.y, cellMark->position().z});
        }
        if (cellMark->activeSelf() != (cell != nullptr)) cellMark->setActive(cell != nullptr);
    }
    eng::Button* b = focused();
    // A focus whose button can no longer be used is dropped here, so the next Tab starts from the
    // first usable button.
    if (!b) focus_ = nullptr;
    const auto area = b ? eng::buttonArea(scene(), *b->gameObject()) : std::nullopt;
    if (buttonMark) {
        if (area) {
            buttonMark->setPosition({area->centre.x, area->centre.y, buttonMark->position().z});
            // The longer side plus 14: halves of 30 and 20 give a size of 74 and an inner radius
            // of 31, which is 6 less than half the size.
            const float r = 2 * std::max(area->halfWidth, area->halfHeight) + 14;
            buttonMark->editVisual().size = {r, r};
            buttonMark->editVisual().innerRadius = r / 2 - 6;
        }
        if (buttonMark->activeSelf() != area.has_value()) buttonMark->setActive(area.has_value());
    }
}

}  // namespace dulcora
