#pragma once
// The on-screen sound switch: music and effects on or off together, kept in the
// save file so the choice lasts.
#include "engine/Components.h"

namespace dulcora {

class SoundToggle : public eng::Component {
public:
    void awake() override;
    // Flips both settings, saves them and shows the new state.
    void toggle();
    void refresh();
    static bool on();
};

// Adds the switch (an object named "sound" with a button) to a screen.
eng::GameObject* addSoundToggle(eng::Scene& s, eng::Vec3 position);

}  // namespace dulcora
