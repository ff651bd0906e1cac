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
    // The sound has started (a device opened once) and follows the switches from now on.
    bool running() const { return player_ != nullptr; }
    const std::string& error() const { return error_; }

    void play(const std::string& effect) override;
    // Cheap to call every frame; only a change reaches the device.
    void setMusicEnabled(bool on);
    void setEffectsEnabled(bool on);
    // Now and then from the frame thread: with both switched off, the device
    // is closed once their fade is over, so nothing of the sound runs; one
    // switched on again opens it again.
    void settle();
    // No device is open: everything is switched off (or none ever opened).
    bool idle() const { return !device_; }

private:
    static void callback(void* self, uint8_t* stream, int bytes);
    bool fail(const std::string& why);
    void switched();
    static constexpr uint64_t kFadeMs = 100;  // the mixer's fade, and the device's buffer, run out in this
    // The device's buffer: 43 ms at 48 kHz (SDL rounds it to a power of two).
    // An effect is mixed at most this long after its tap; each buffer wakes
    // SDL's sound thread once, and at rest with the tune playing those wakes
    // were most of the sound's CPU (1024 frames: 47 a second, 0.25 % of a core).
    static constexpr int kDeviceFrames = 2048;

    uint32_t device_ = 0;
    bool audioStarted_ = false;
    bool wanted_ = false;  // start() was asked for (and waits for a switch to be on)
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
