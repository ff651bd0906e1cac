#include "scenes/AuthoringTools.h"

#include "engine/Game.h"
#include "level/GameManager.h"

namespace dulcora {
namespace {

class AuthoringKeys : public eng::Component {
public:
    GameManager* gm = nullptr;
    std::function<void(const std::string&)> onCode;

    void update() override {
        const eng::InputState& in = scene().game().inputState();
        if (in.keyDown("C")) {
            gm->printLevelCode();
            if (onCode) onCode(gm->levelString);
        }
        if (in.keyDown("F")) gm->fillRandom();
    }
};

}  // namespace

void addAuthoringKeys(eng::Scene& scene, std::function<void(const std::string&)> onCode) {
    GameManager* gm = scene.findComponent<GameManager>();
    if (!gm) return;
    auto* keys = scene.createObject("authoringKeys")->addComponent<AuthoringKeys>();
    keys->gm = gm;
    keys->onCode = std::move(onCode);
}

}  // namespace dulcora
