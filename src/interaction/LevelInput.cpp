// The level screen's frame tick: keys, presses on cells, tap-and-target and
// drag input, and finally the merge queue.
#include <algorithm>
#include <charconv>

#include "engine/Camera.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "level/GameManager.h"
#include "overlays/KeyCursor.h"
#include "overlays/hint.h"
#include "overlays/tutorial.h"

namespace dulcora {

using eng::GameObject;
using eng::Vec3;

namespace {
// A cell object's name "x_y" back into its cell.
bool cellFromName(const std::string& name, int& x, int& y) {
    auto sep = name.find('_');
    if (sep == std::string::npos) return false;
    const char* b = name.data();
    auto rx = std::from_chars(b, b + sep, x);
    auto ry = std::from_chars(b + sep + 1, b + name.size(), y);
    return rx.ec == std::errc{} && rx.ptr == b + sep && ry.ec == std::errc{} && ry.ptr == b + name.size();
}
}  // namespace

void GameManager::showHint() { dulcora::showHint(*this, scene(), hintHand); }

void GameManager::update() {
    const eng::InputState& in = scene().game().inputState();
    if (in.keyDown("R")) refreshLevel();
    if (levelFinished) return;
    if (in.keyDown("S")) {
        // While the keyboard's cursor shows, S moves it instead.
        const KeyCursor* keys = KeyCursor::of(scene());
        if (!keys || !keys->takes("S")) takeSS();
    }
    if (in.keyDown("H")) showHint();

    eng::Camera* cam = scene().mainCamera();
    if (in.buttonDown && cam) {
        auto hit = eng::raycast(scene(), cam->screenPointToRay(in.pointer), kPointerMask);
        int x = 0, y = 0;
        if (hit && hit->object->name == "tutorial") return;  // the hint swallows the whole tick
        if (hit && cellFromName(hit->object->name, x, y) && onBoard(x, y)) {
            Cake* cake = cakeAt(x, y);
            if (isDragMode && cake && cake->isSelectionAvailable()) {
                selection_.startDrag(x, y, hit->object->position().z - cam->gameObject()->position().z);
                cake->gameObject()->setLocalScale({0.8f, 0.8f, 0.8f});
                // The hint follows a drag as it follows taps: it jumps on the pick.
                if (tutorial::present(tut) && tut->gameObject()->activeSelf()) tut->step_1();
                if (tutorial::present(tut2) && tut2->gameObject()->activeSelf()) tut2->step_1();
            } else {
                tapCell(x, y);
            }
            if (isDragAndTap && cake && !isDragMode) {
                selection_.press(x, y, in.pointer);
            }
        } else if (hit) {
            log().write("input: pressed object \"" + hit->object->name + "\" is not a cell of the board");
        }
    }
    if (isDragAndTap) dragOnceMoved(in);
    if (in.buttonUp && (isDragMode || isDragAndTap) && selection_.dragging()) {
        dropTheDraggedCake();
        selection_.endDrag();
    }
    if (selection_.dragging() && cam) {
        GameObject* c = cakeObject(selection_.dragX(), selection_.dragY());
        const Cake* held = c ? c->getComponent<Cake>() : nullptr;
        // A held cake handed to a customer meanwhile flies to the counter instead.
        if (held && held->situation != Cake::delivered && held->situation != Cake::empty) {
            Vec3 w = cam->screenToWorld({in.pointer.x, in.pointer.y, selection_.dragDepth()});
            w.y += 0.2f;
            c->setPosition(w);
        }
    }
    checkQueu();
}

void GameManager::tapCell(int x, int y) {
    Cake* cake = cakeAt(x, y);
    if (selection_.none()) {
        if (cake && cake->isSelectionAvailable()) selectFirstOne(x, y);
    } else if (selection_.isPicked(x, y)) {
        releaseSelected(x, y);
    } else if (!cake) {
        selectsecondOne(x, y);
    } else if (cake->isSelectionAvailable()) {
        releaseSelected(selection_.pickedX(), selection_.pickedY());
        selectFirstOne(x, y);
    }
}

void GameManager::dragOnceMoved(const eng::InputState& in) {
    if (!selection_.pressed()) return;
    if (in.buttonUp || !in.buttonHeld) {
        selection_.endPress();  // lifted in place: the press was a tap, already handled
        return;
    }
    // A few pixels of a finger's wobble still make a tap.
    const eng::Game& g = scene().game();
    const float slop = 0.02f * static_cast<float>(std::min(g.screenWidth(), g.screenHeight()));
    const float dx = in.pointer.x - selection_.pressAt().x, dy = in.pointer.y - selection_.pressAt().y;
    if (dx * dx + dy * dy < slop * slop) return;
    const int x = selection_.pressX(), y = selection_.pressY();
    selection_.endPress();
    Cake* cake = cakeAt(x, y);
    eng::Camera* cam = scene().mainCamera();
    if (!cake || !cam || selection_.dragX() >= 0) return;
    // The tap picked it (or put it down); the drag takes it instead.
    if (selection_.isPicked(x, y) && cake->situation == Cake::selected)
        releaseSelected(x, y);
    if (!cake->isSelectionAvailable()) return;
    selection_.startDrag(x, y, gridObject(x, y)->position().z - cam->gameObject()->position().z);
    cake->gameObject()->setLocalScale({0.8f, 0.8f, 0.8f});
}

void GameManager::selectFirstOne(int x, int y) {
    if (tutorial::present(tut) && tut->gameObject()->activeSelf()) tut->step_1();
    if (tutorial::present(tut2) && tut2->gameObject()->activeSelf()) tut2->step_1();
    selection_.pick(x, y);
    if (Cake* c = cakeAt(x, y)) c->makeSelected();
    platform().playSound("pick");
}

void GameManager::releaseSelected(int x, int y) {
    // Put down: a picked cake, and one matched for a merge since it was picked
    // (its entry is then served with it idle, or cancelled if it is picked again).
    // A cake that merges, travels or was handed to a customer meanwhile keeps that.
    if (Cake* c = cakeAt(x, y); c && (c->situation == Cake::selected || c->situation == Cake::waitingMerge))
        c->makeIdle();
    selection_.clear();
}

void GameManager::selectsecondOne(int x, int y) {
    const int sx = selection_.pickedX(), sy = selection_.pickedY();
    Cake* picked = cakeAt(sx, sy);
    if (!picked || picked->situation != Cake::selected) {
        releaseSelected(sx, sy);
        return;
    }
    if (tutorial::present(tut) && tut->gameObject()->activeSelf()) tut->step_2();
    if (tutorial::present(tut2) && tut2->gameObject()->activeSelf()) tut2->step_2();
    relocateCake(sx, sy, x, y);
}

void GameManager::dropTheDraggedCake() {
    const int dragX = selection_.dragX(), dragY = selection_.dragY();
    GameObject* obj = cakeObject(dragX, dragY);
    eng::Camera* cam = scene().mainCamera();
    if (!obj || !cam) return;
    Cake* cake = obj->getComponent<Cake>();
    if (!cake || cake->situation == Cake::delivered || cake->situation == Cake::empty) return;
    if (cake->situation != Cake::idle) {
        // It was matched while held: it goes home, where its transfer expects it,
        // and keeps its state.
        Vec3 home = gridObject(dragX, dragY)->position();
        scene().tweens().moveTo(obj, {home.x, home.y, 0.74f}, 0.2f);
        scene().tweens().scaleTo(obj, {1, 1, 1}, 0.2f);
        return;
    }
    const Vec3 camPos = cam->gameObject()->position();
    auto hit = eng::raycast(scene(), {camPos, obj->position() - camPos}, kPointerMask);
    int x = -1, y = -1;
    const bool onCell = hit && hit->object->name != "tutorial" && cellFromName(hit->object->name, x, y) && onBoard(x, y);
    if (!onCell || cakeObject(x, y)) {
        // Back to where it came from: over another cake, over itself, or off the board.
        const int ox = dragX, oy = dragY;
        Vec3 home = gridObject(ox, oy)->position();
        scene().tweens().moveTo(obj, {home.x, home.y, 0.74f}, 0.2f).onComplete([this, ox, oy] { cakeBack(ox, oy); });
        scene().tweens().scaleTo(obj, {1, 1, 1}, 0.2f);
        cake->makeMoving();
        return;
    }
    // A cake sent to a free cell: the hint has done its work.
    if (tutorial::present(tut) && tut->gameObject()->activeSelf()) tut->step_2();
    if (tutorial::present(tut2) && tut2->gameObject()->activeSelf()) tut2->step_2();
    Vec3 p = gridObject(x, y)->position();
    obj->setPosition({p.x, p.y, 0.74f});
    obj->setLocalScale({1, 1, 1});
    cake->xGrid = x;
    cake->yGrid = y;
    obj->name = "cake_" + std::to_string(x) + "_" + std::to_string(y);
    setCakeObject(x, y, obj);
    setCakeObject(dragX, dragY, nullptr);
    merges_.setAutoCheckDue(true);
}

void GameManager::cakeBack(int x, int y) {
    if (Cake* c = cakeAt(x, y)) c->makeIdle();
}

}  // namespace dulcora
