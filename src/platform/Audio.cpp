#include "platform/Audio.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace platform {

bool soundOutputLikely() {
#if defined(__linux__)
    // A driver asked for by name is always tried.
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    // A sound server (PulseAudio, PipeWire) may play on a machine without a card of its own.
    if (const char* s = std::getenv("PULSE_SERVER"); s && *s) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return true;
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return fs::exists("/dev/snd", ec);
    std::string line;
    while (std::getline(cards, line))
        if (line.find("no soundcards") != std::string::npos) return false;
    return true;
#else
    return true;
#endif
}

Audio::Audio() = default;

Audio::~Audio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::fail(const std::string& why) {
    error_ = "no sound: " + why;
    if (log) log->write("sound: " + error_ + "; playing silently");
    return false;
}

bool Audio::start() {
    if (device_) return true;
    // With music and effects off, no device and no sound thread until one is switched on.
    wanted_ = true;
    if (!musicOn_ && !effectsOn_) return true;
    if (!audioStarted_) {
        if (!soundOutputLikely()) return fail("no sound card or sound server was found");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
        audioStarted_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = &Audio::callback;
    want.userdata = this;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) return fail(SDL_GetError());
    // The device is paused until the player exists, so its callback never sees none.
    // Opened again after a rest, the same player goes on: the tune from where it fell silent.
    if (!player_ || player_->sampleRate() != have.freq) player_ = std::make_unique<sound::Player>(have.freq);
    player_->setMusicOn(musicOn_);
    player_->setEffectsOn(effectsOn_);
    // The tune is made by the device's own thread as it mixes, a block at a
    // time (under 10 ns a sample): no thread of its own, nothing of it kept.
    device_ = device;
    silentSince_ = 0;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Audio::callback(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<Audio*>(self);
    audio->player_->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void Audio::play(const std::string& effect) {
    if (!device_ || !effectsOn_) return;
    // Made (the first time) before the device is held, so the sound goes on meanwhile.
    const std::vector<float>* samples = player_->samples(effect);
    if (!samples) return;
    SDL_LockAudioDevice(device_);
    player_->play(samples);
    SDL_UnlockAudioDevice(device_);
}

void Audio::setMusicEnabled(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    switched();
}

void Audio::setEffectsEnabled(bool on) {
    if (on == effectsOn_) return;
    effectsOn_ = on;
    switched();
}

void Audio::switched() {
    if (!device_) {
        if (wanted_ && error_.empty() && (musicOn_ || effectsOn_)) start();
        return;
    }
    SDL_LockAudioDevice(device_);
    player_->setMusicOn(musicOn_);
    player_->setEffectsOn(effectsOn_);
    SDL_UnlockAudioDevice(device_);
    if (musicOn_ || effectsOn_) {
        silentSince_ = 0;
    } else {
        silentSince_ = SDL_GetTicks64();
    }
}

void Audio::settle() {
    // Both off: once the fade has run out, the device is closed. A paused one
    // would not do: SDL's thread goes on waking for every buffer of silence.
    if (!device_ || musicOn_ || effectsOn_ || silentSince_ == 0) return;
    if (SDL_GetTicks64() - silentSince_ < kFadeMs) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    silentSince_ = 0;
}

}  // namespace platform
