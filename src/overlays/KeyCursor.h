#pragma once
// Keyboard play: a cursor over the board's cells moved by the arrow keys (or
// W, A, D, and S while the cursor shows: S alone takes a screenshot), and a
// focus that Tab moves through the on-screen buttons. Space or Enter acts on
// the cursor's cell exactly as a tap there does, or presses the focused
// button. The cursor shows from the first arrow key (that key only shows
// it) and hides as soon as the pointer moves or presses.
#include <string>

#include "engine/Components.h"

namespace eng {
class Button;
}

namespace dulcora {

class LevelControl;

class KeyCursor : public eng::Component {
public:
    LevelControl* board = nullptr;          // null on a screen without a board (the menu)
    eng::GameObject* cellMark = nullptr;    // drawn over the cursor's cell
    eng::GameObject* buttonMark = nullptr;  // drawn around the focused button (screen layer)

    void update() override;

    // Whether key `key` of this frame is the cursor's (S moves it only while it shows).
    bool takes(const std::string& key) const;
    bool shown() const { return shown_; }
    int x() const { return x_; }
    int y() const { return y_; }
    // The focused button, or null while the cursor is on the cells.
    eng::Button* focused() const;

    // The cursor of `scene`, if it has one.
    static KeyCursor* of(const eng::Scene& scene);

private:
    void key(const std::string& k);
    void move(int dx, int dy);
    void tab();
    void hide();
    void placeMarks();

    int x_ = 0, y_ = 0;
    bool shown_ = false;
    eng::GameObject* focus_ = nullptr;  // the focused button's object
    eng::Vec2 lastPointer_;
    bool pointerSeen_ = false;
};

}  // namespace dulcora
