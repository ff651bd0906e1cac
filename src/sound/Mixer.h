#pragma once
// Mixing the effects and the tune into blocks of mono samples, asked for by
// whatever plays them (an audio device's callback, a browser's audio graph).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sound/Synth.h"

namespace sound {

// Mixes effect voices and the tune. Switching music or effects off fades them
// out over a few milliseconds instead of clicking; the tune holds its place
// while it is silent and goes on from there. The tune is made as it is mixed,
// a block at a time, so nothing of it is kept.
class Mixer {
public:
    explicit Mixer(int sampleRate);

    void setMusicOn(bool on) { musicOn_ = on; }
    void setEffectsOn(bool on) { effectsOn_ = on; }
    bool musicOn() const { return musicOn_; }
    bool effectsOn() const { return effectsOn_; }
    // Starts an effect; the samples must outlive the voice. Ignored while
    // effects are off. The oldest voice gives way when too many play.
    void play(const std::vector<float>* samples);
    // The next `frames` samples, in [-1, 1].
    void mix(float* out, int frames);

    std::size_t voices() const { return voices_.size(); }
    int64_t musicPosition() const { return musicPos_; }

    static constexpr std::size_t kMaxVoices = 8;
    static constexpr float kMusicLevel = 0.22f;
    static constexpr float kEffectsLevel = 0.55f;

private:
    struct Voice {
        const std::vector<float>* samples;
        std::size_t pos;
    };
    // Makes the tune's block that musicPos_ is in, unless it is made.
    void makeTune();

    Music music_;
    std::vector<Voice> voices_;
    bool musicOn_ = true, effectsOn_ = true;
    float musicGain_ = 0, effectsGain_ = 1;
    float step_;  // gain change per sample of a fade
    int64_t musicPos_ = 0;
    // The block of the tune that musicPos_ is in (5 ms of it), made when a
    // fade or an effect first mixes into it; none yet. The tune alone goes
    // straight into the output instead.
    float tune_[Music::kBlock];
    int64_t tuneFrom_ = -Music::kBlock;
};

// The whole of the game's sound at one sample rate: each effect made the
// first time it is played and kept, played by name into a mixer. Not
// thread-safe: a front end that mixes on another thread holds its own lock
// around play() and mix(); samples() touches only what the mixer never reads
// and may be called outside it.
class Player {
public:
    explicit Player(int sampleRate);

    int sampleRate() const { return rate_; }
    // Unknown names are ignored, as is everything while effects are off.
    void play(const std::string& effect);
    // An effect's samples, made now if not yet; null for an unknown name.
    const std::vector<float>* samples(const std::string& effect);
    // Plays samples got from samples() (null: nothing).
    void play(const std::vector<float>* samples);
    void setMusicOn(bool on) { mixer_.setMusicOn(on); }
    void setEffectsOn(bool on) { mixer_.setEffectsOn(on); }
    bool musicOn() const { return mixer_.musicOn(); }
    bool effectsOn() const { return mixer_.effectsOn(); }

    // The next `frames` samples, as floats in [-1, 1] or as 16-bit integers.
    void mix(float* out, int frames);
    void mix(int16_t* out, int frames);

    const Mixer& mixer() const { return mixer_; }
    Mixer& mixer() { return mixer_; }
    // How many effects have been made so far.
    std::size_t effectsMade() const { return effects_.size(); }

private:
    int rate_;
    Mixer mixer_;
    std::map<std::string, std::vector<float>> effects_;
    std::vector<float> scratch_;
};

}  // namespace sound
