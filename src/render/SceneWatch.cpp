/*
 * Decides whether a scene may look different from the previous call. A first call or a changed
 * view forces a full walk; otherwise change rounds steer the walk to marked branches. The state
 * kept between calls makes each answer relative to the last one.
 */
#include "render/SceneWatch.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Game.h"

namespace render {

bool SceneWatch::changed(const eng::Scene& scene) {
    View view;
    view.scene = &scene;
    view.loads = scene.game().screensLoaded();
    view.width = scene.game().screenWidth();
    view.height = scene.game().screenHeight();
    if (const eng::Camera* cam = scene.mainCamera()) {
        view.camera = cam->gameObject()->id();
        view.dw = cam->designSize.x, view.dh = cam->designSize.y, view.nearClip = cam->nearClip;
    }
    const bool whole = !known_ || !(view == view_);
    const uint64_t since = whole ? 0 : seen_;
    seen_ = scene.closeChangeRound();
    known_ = true;
    view_ = view;
    visited_ = 0;
    if (!whole && scene.lastChange() <= since) return false;
    if (whole) shown_.clear();

    // Down to what was marked, and everything below it: an object that is
    // shown now or was at the last look changed the picture.
    bool differs = whole || scene.rootsChanged() > since;
    auto walk = [&](auto&& self, const eng::GameObject* o, bool parentShown, bool forced) -> void {
        // Skipping is sound only if a mark on any descendant also raises this object's
        // changedBelowIn.
        if (!forced && o->changedBelowIn() <= since) return;
        const bool shown = parentShown && o->activeSelf();
        const bool marked = forced || o->changedIn() > since;
        if (marked) {
            const std::size_t id = std::size_t(o->id());
            // Growth at least doubles: with size 11, id 11 gives max(12, 22) = 22.
            if (id >= shown_.size()) shown_.resize(std::max(id + 1, shown_.size() * 2), 0);
            // The old flag catches an object just hidden; hidden both times changes nothing.
            if (shown || shown_[id]) differs = true;
            shown_[id] = shown;
            ++visited_;
        }
        // Children inherit visibility, so a marked parent forces its whole subtree.
        for (const eng::GameObject* c : o->children()) self(self, c, shown, marked);
    };
    // No early exit once differs is set: seen_ has already advanced, so skipped marks would leave
    // shown_ stale.
    for (const eng::GameObject* root : scene.roots()) walk(walk, root, true, whole);
    return differs;
}

}  // namespace render
