#pragma once
// The on-screen sound switch: music and effects on or off together, kept in the
// save file so the choice lasts.
#include "engine/Components.h"

namespace dulcora {

class Session;

class SoundToggle : public eng::Component {
public:
    Session* session = nullptr;

    void awake() override;
    // Flips both settings, saves them, tells the session and shows the new state.
    void toggle();
    void refresh();
    bool on() const;
};

// Adds the switch (an object named "sound" with a button) to a screen.
eng::GameObject* addSoundToggle(eng::Scene& s, Session& session, eng::Vec3 position);

}  // namespace dulcora
