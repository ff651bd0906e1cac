#pragma once
// Two draw lists the same command for command and bit for bit: what a kept
// drawing must give against a full one.
#include <cstring>

#include "render/DrawList.h"

namespace dulcora {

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
