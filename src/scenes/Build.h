#pragma once
// Small helpers for laying screens out in code.
#include <string>

#include "engine/Scene.h"

namespace dulcora {

// An object with a look: its shape, colour, size and local position.
inline eng::GameObject* shapeObject(eng::Scene& s, const std::string& name, eng::GameObject* parent, eng::Shape shape,
                                    eng::Color color, eng::Vec2 size, eng::Vec3 pos) {
    eng::GameObject* o = s.createObject(name, parent);
    o->editVisual().shape = shape;
    o->editVisual().color = color;
    o->editVisual().size = size;
    o->setLocalPosition(pos);
    return o;
}

}  // namespace dulcora
