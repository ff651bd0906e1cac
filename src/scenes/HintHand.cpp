/*
 * Builds the hint's hand as a root with two pictures and gives both to the hint component.
 */
#include "scenes/HintHand.h"

#include "overlays/hint.h"
#include "scenes/Build.h"
#include "scenes/Palette.h"

namespace dulcora {

eng::GameObject* addHandPicture(eng::Scene& s, eng::GameObject* root, const char* name, int frame) {
    // The offset is about 0.4 of the picture's width and height, so changing the size alone would
    // move the fingertip off its spot.
    eng::GameObject* h =
        shapeObject(s, name, root, eng::Shape::Picture, palette::white, {1.45f, 1.7f}, {0.58f, -0.69f, 0});
    h->editVisual().picture = "hand";
    h->editVisual().look = eng::Look::variant(frame);
    return h;
}

eng::GameObject* makeHintHand(eng::Scene& s) {
    eng::GameObject* root = s.createObject("hint");
    root->setLocalPosition({0, 0, 0.4f});
    auto* t = root->addComponent<hint>();
    t->hand_0 = addHandPicture(s, root, "hand_0", 0);
    t->hand_1 = addHandPicture(s, root, "hand_1", 1);
    return root;
}

}  // namespace dulcora
