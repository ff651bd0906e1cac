#pragma once
// Where the on-screen buttons are and which one a pointer press lands on. The
// frame asks this while it samples its input, so every front end (a window,
// the runner, a browser) reaches buttons by the same code.
#include <optional>

#include "engine/Components.h"
#include "engine/Math.h"

namespace eng {

class Scene;

// A button's box on the screen, in pixels; `depth` orders buttons that overlap.
struct ButtonArea {
    Vec2 centre;
    float halfWidth = 0, halfHeight = 0;
    float depth = 0;
    bool contains(Vec2 p) const;
};

// The box of a button's object as it is drawn; none without a main camera for
// an object in the world.
std::optional<ButtonArea> buttonArea(const Scene& scene, const GameObject& object);

// Whether a press would do anything: interactable, with an action, shown.
bool usable(const Button& button);

// The usable button under `p`, the nearest when several overlap; null when none.
Button* buttonAt(const Scene& scene, Vec2 p);

}  // namespace eng
