#pragma once
// The game's sound in a browser: the page opens Web Audio on the first tap
// (phones allow no sound before one) and then asks for blocks of samples,
// which the core's mixer mixes. The effects are made one at a time in tasks
// of their own after that (prepareNext), so the tap that opened the sound is
// not kept waiting for them. Until then effects are dropped.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace sound {
class Mixer;
}

namespace web {

class WebSound : public eng::Sound {
public:
    WebSound();
    ~WebSound() override;

    // The page's audio context is running at `sampleRate`: the mixer, with the tune.
    void start(int sampleRate);
    // Makes the next effect not made yet; false once all are made.
    bool prepareNext();
    bool started() const { return mixer_ != nullptr; }
    bool musicOn() const { return musicOn_; }
    bool effectsOn() const { return effectsOn_; }
    // An effect asked for before the page made it is made at once.
    void play(const std::string& effect) override;
    void setMusicOn(bool on);
    void setEffectsOn(bool on);
    // The next `frames` mono samples in [-1, 1], in a buffer this owns.
    const float* mix(int frames);

private:
    const std::vector<float>& effect(const std::string& name);

    std::unique_ptr<sound::Mixer> mixer_;
    int rate_ = 0;
    std::map<std::string, std::vector<float>> effects_;  // nodes stay put while voices play them
    bool musicOn_ = true, effectsOn_ = true;
    std::vector<float> block_;
};

}  // namespace web
