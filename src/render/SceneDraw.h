#pragma once
// Turns what the main camera sees of a scene into a draw list: every active
// object with a look, farthest first, in the game's screen pixels.
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "render/DrawList.h"

namespace render {

struct SceneDrawOptions {
    float maxError = 0.35f;  // pixels between a true curve and its chords
};

// Clears `out`, then fills it with the frame of `scene`.
void drawScene(const eng::Scene& scene, DrawList& out, const SceneDrawOptions& options = {});

// The game's own pictures (customers, hands, buttons, cursors, progress
// pictures...), drawn in code: their sizes and hot spots for a session's pictures.
class GamePictures : public eng::Pictures {
public:
    bool has(const std::string& name) const override;
    eng::Vec2 size(const std::string& name) const override;
    eng::Vec2 pivot(const std::string& name) const override;
};

}  // namespace render
