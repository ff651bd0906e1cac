#pragma once
// One slot of a cake: the slices of one pie type. Its six wedge objects are
// its children 0 to 5; a slot holding d degrees shows the first d / 60.
#include "engine/GameObject.h"

namespace dulcora {

class Pie : public eng::Component {
public:
    enum PieType { pieType_0 = 0, pieType_1, pieType_2, pieType_3, pieType_4, pieType_5 };

    PieType pieType = pieType_0;
    float pieTotalDegree = 0;

    // Fillet of the cut edges before a cake is full; the full look sets it to 0.
    static constexpr float kWedgeFillet = 0.05f;

    void setupPie();
    void updatePie() { setupPie(); }
    void makeFull();
    void makeEmpty() {}

    eng::GameObject* wedge(int k) const { return gameObject()->child(k); }
    int visibleWedges() const;
    // The slot's rotation about the plate's axis, as it reads back (0 to 360).
    float rotation() const { return gameObject()->localEulerAngles().y; }
};

}  // namespace dulcora
