#include "overlays/SoundToggle.h"

#include "engine/Scene.h"
#include "progress/saveData.h"

namespace dulcora {

bool SoundToggle::on() { return saveData::musicEnabled || saveData::fxEnabled; }

void SoundToggle::awake() { refresh(); }

void SoundToggle::refresh() { gameObject()->visual.picture = on() ? "ui/sound_on" : "ui/sound_off"; }

void SoundToggle::toggle() {
    const bool next = !on();
    saveData::musicEnabled = next;
    saveData::fxEnabled = next;
    saveData::Write();
    refresh();
}

eng::GameObject* addSoundToggle(eng::Scene& s, eng::Vec3 position) {
    eng::GameObject* o = s.createObject("sound");
    o->localPosition = position;
    o->visual.shape = eng::Shape::Picture;
    o->visual.size = {1.0f, 1.0f};
    auto* toggle = o->addComponent<SoundToggle>();
    auto* button = o->addComponent<eng::Button>();
    button->onClick = [toggle] { toggle->toggle(); };
    return o;
}

}  // namespace dulcora
