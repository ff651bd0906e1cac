/*
 * Polls two keys on each update and passes them to the level's controller, which addAuthoringKeys
 * looks up once and stores in the component.
 */
#include "scenes/AuthoringTools.h"

#include "engine/Game.h"
#include "level/LevelControl.h"

namespace dulcora {
namespace {

class AuthoringKeys : public eng::Component {
public:
    LevelControl* gm = nullptr;
    std::function<void(const std::string&)> onCode;

    void update() override {
        const eng::InputState& in = scene().game().inputState();
        if (in.keyDown("C")) {
            // Must run before the listener is called, which is handed levelString as it stands
            // after this call.
            gm->printLevelCode();
            if (onCode) onCode(gm->levelString);
        }
        if (in.keyDown("F")) gm->fillRandom();
    }
};

}  // namespace

void addAuthoringKeys(eng::Scene& scene, std::function<void(const std::string&)> onCode) {
    LevelControl* gm = scene.findComponent<LevelControl>();
    if (!gm) return;
    auto* keys = scene.createObject("authoringKeys")->addComponent<AuthoringKeys>();
    keys->gm = gm;
    keys->onCode = std::move(onCode);
}

}  // namespace dulcora
