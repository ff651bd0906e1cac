#pragma once
// The sign that pops up over a cell no free path reaches.
#include "engine/GameObject.h"

namespace dulcora {

class warning : public eng::Component {
public:
    void playWarning(eng::Vec3 pos);
    void hideMe();
};

}  // namespace dulcora
