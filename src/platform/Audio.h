#pragma once
// Plays the game's sound (made by the core's sound::Player) through SDL when
// an audio device is there, and stays silent when none is.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "sound/Mixer.h"

namespace platform {

// The game's eng::Sound. Built silent; start() looks for an audio device and,
// when one opens, plays from then on. Nothing here ever stops the game.
class Audio : public eng::Sound {
public:
    Audio();
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // True when a device opened; otherwise the reason is in error() and the
    // game plays on silently.
    bool start();
    // Where a device that will not open is reported; none: not reported.
    eng::Log* log = nullptr;
    bool running() const { return device_ != 0; }
    const std::string& error() const { return error_; }

    void play(const std::string& effect) override;
    // Cheap to call every frame; only a change reaches the device.
    void setMusicEnabled(bool on);
    void setEffectsEnabled(bool on);
    // Now and then from the frame thread: with both switched off, the device
    // is paused once their fade is over, so nothing of the sound runs.
    void settle();
    // The device is paused (or never opened) while everything is switched off.
    bool idle() const { return !device_ || paused_; }

private:
    static void callback(void* self, uint8_t* stream, int bytes);
    bool fail(const std::string& why);
    void switched();
    static constexpr uint64_t kFadeMs = 100;  // the mixer's fade, and the device's buffer, run out in this

    uint32_t device_ = 0;
    bool audioStarted_ = false;
    bool wanted_ = false;  // start() was asked for (and waits for a switch to be on)
    bool paused_ = false;
    uint64_t silentSince_ = 0;  // SDL ticks at which both were switched off
    bool musicOn_ = true, effectsOn_ = true;
    std::unique_ptr<sound::Player> player_;
    std::string error_;
};

// False when this machine plainly has no way to make sound (Linux without a
// sound card and without a sound server), so that the audio libraries are
// not even asked: their search prints lines of its own on the terminal.
bool soundOutputLikely();

}  // namespace platform
