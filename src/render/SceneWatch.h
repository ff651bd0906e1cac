#pragma once
// Tells whether a scene would draw differently from when it was last looked
// at, without drawing it and without reading what did not change: the scene's
// change marks say which objects changed since, and of those only what is
// shown now or was shown then counts (what stays hidden draws nothing,
// whatever it does). The screen size, the camera and another screen count
// too. A front end that shows frames only when this or the clock says so
// idles at no cost.
#include <cstdint>
#include <vector>

#include "engine/Scene.h"

namespace render {

class SceneWatch {
public:
    // True when the scene may draw differently from the last look (or there
    // was none), taking this look as the last.
    bool changed(const eng::Scene& scene);
    // Forgets the last look, so the next call says changed.
    void reset() { known_ = false; }
    // How many objects the last look walked to.
    std::size_t visitedCount() const { return visited_; }

private:
    struct View {
        const eng::Scene* scene = nullptr;
        uint64_t loads = 0;
        int width = 0, height = 0;
        uint64_t camera = 0;
        float dw = 0, dh = 0, nearClip = 0;
        bool operator==(const View&) const = default;
    };
    View view_;
    uint64_t seen_ = 0;             // the change round the last look closed
    std::vector<uint8_t> shown_;    // by object id: shown at the last look
    std::size_t visited_ = 0;
    bool known_ = false;
};

}  // namespace render
