#pragma once
// The game's sound: short effects and a gentle looping tune, all made in code
// (no sound files). Synthesis and mixing are plain functions of the sample
// index, so they run and test without an audio device; `Audio` plays them
// through SDL when a device is there and stays silent when none is.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace platform {

namespace synth {

// The effects the game asks for, by name.
const std::vector<std::string>& effectNames();

// One effect, mono, in [-1, 1], starting and ending at silence. Empty for a
// name that is not an effect. The same name and rate give the same samples.
std::vector<float> effect(const std::string& name, int sampleRate);

// The looping tune. Sample n of the tune depends on n alone, and sample n
// equals sample n + loopLength(), so it loops without a seam.
class Music {
public:
    explicit Music(int sampleRate);
    int sampleRate() const { return rate_; }
    int64_t loopLength() const { return loop_; }
    float sampleAt(int64_t n) const;

private:
    struct Note {
        double start, length;  // seconds into the loop
        double frequency;
        float level;
        int voice;  // 0 melody, 1 bass, 2 soft chord
    };
    int rate_;
    int64_t loop_;
    std::vector<Note> notes_;
};

}  // namespace synth

// Mixes effect voices and the tune into mono samples. Switching music or
// effects off fades them out over a few milliseconds instead of clicking; the
// tune holds its place while it is silent and goes on from there.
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
    synth::Music music_;
    std::vector<Voice> voices_;
    bool musicOn_ = true, effectsOn_ = true;
    float musicGain_ = 0, effectsGain_ = 1;
    float step_;  // gain change per sample of a fade
    int64_t musicPos_ = 0;
};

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

private:
    static void callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool audioStarted_ = false;
    bool musicOn_ = true, effectsOn_ = true;
    std::unique_ptr<Mixer> mixer_;
    std::map<std::string, std::vector<float>> effects_;
    std::string error_;
};

}  // namespace platform
