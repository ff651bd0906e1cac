/*
 * Shows one switch for music and effects: a click runs toggle(), which changes and writes the
 * settings, signals the session and redraws the picture from on().
 */
#include "overlays/SoundToggle.h"

#include "engine/Scene.h"
#include "session/Session.h"

namespace dulcora {

bool SoundToggle::on() const { return session && (session->progress.musicEnabled || session->progress.fxEnabled); }

void SoundToggle::awake() { refresh(); }

void SoundToggle::refresh() { gameObject()->editVisual().picture = on() ? "ui/sound_on" : "ui/sound_off"; }

void SoundToggle::toggle() {
    if (!session) return;
    // on() is true if either setting is on, so with only music on the first click turns both off.
    const bool next = !on();
    saveData& progress = session->progress;
    progress.musicEnabled = next;
    progress.fxEnabled = next;
    progress.Write();
    session->soundSwitched.emit();
    refresh();
}

eng::GameObject* addSoundToggle(eng::Scene& s, Session& session, eng::Vec3 position) {
    eng::GameObject* o = s.createObject("sound");
    o->setLocalPosition(position);
    o->editVisual().shape = eng::Shape::Picture;
    o->editVisual().size = {1.0f, 1.0f};
    auto* toggle = o->addComponent<SoundToggle>();
    toggle->session = &session;
    // Without a session on() is false, so the picture is chosen again once the session is set.
    toggle->refresh();
    auto* button = o->addComponent<eng::Button>();
    button->onClick = [toggle] { toggle->toggle(); };
    return o;
}

}  // namespace dulcora
