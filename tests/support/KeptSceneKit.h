#pragma once
// What the kept-scene tests share: an empty screen with a camera to build a
// scene on, and a draw-list comparison, command for command and bit for bit
// (what a kept drawing must give against a full one).
#include <cstring>

#include "engine/Camera.h"
#include "engine/Game.h"
#include "render/DrawList.h"

namespace dulcora {

// Loads an empty screen into `game` at `width` x `height`, with a main camera
// 10 units in front that keeps `designSize` world units in view.
inline eng::Scene* emptySceneWithCamera(eng::Game& game, int width, int height, eng::Vec2 designSize) {
    game.setScreenSize(width, height);
    game.registerScreen("s", [](eng::Scene&) {});
    game.loadScreenNow("s");
    eng::Scene* s = game.scene();
    eng::GameObject* camObj = s->createObject("cam");
    camObj->setLocalPosition({0, 0, -10});
    auto* cam = camObj->addComponent<eng::Camera>();
    cam->designSize = designSize;
    s->setMainCamera(cam);
    return s;
}

inline bool sameList(const render::DrawList& a, const render::DrawList& b) {
    if (a.commands().size() != b.commands().size()) return false;
    for (std::size_t i = 0; i < a.commands().size(); ++i) {
        const auto &x = a.commands()[i], &y = b.commands()[i];
        if (x.kind != y.kind || x.item != y.item || x.indexBegin != y.indexBegin) return false;
    }
    const auto &ga = a.geometry(), &gb = b.geometry();
    return ga.indices == gb.indices && ga.vertices.size() == gb.vertices.size() &&
           (ga.vertices.empty() ||
            std::memcmp(ga.vertices.data(), gb.vertices.data(), ga.vertices.size() * sizeof(render::Vertex)) == 0) &&
           a.texts() == b.texts() && a.pictures() == b.pictures() && a.movesWithClock == b.movesWithClock;
}

}  // namespace dulcora
