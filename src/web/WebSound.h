#pragma once
// The game's sound in a browser: the page opens Web Audio on the first tap
// (phones allow no sound before one) and then asks for blocks of samples,
// which the core's player mixes. Until then effects are dropped.
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace sound {
class Player;
}

namespace web {

class WebSound : public eng::Sound {
public:
    WebSound();
    ~WebSound() override;

    // The page's audio context is running at `sampleRate`.
    void start(int sampleRate);
    bool started() const { return player_ != nullptr; }
    bool musicOn() const { return musicOn_; }
    bool effectsOn() const { return effectsOn_; }
    void play(const std::string& effect) override;
    void setMusicOn(bool on);
    void setEffectsOn(bool on);
    // The next `frames` mono samples in [-1, 1], in a buffer this owns.
    const float* mix(int frames);

private:
    std::unique_ptr<sound::Player> player_;
    bool musicOn_ = true, effectsOn_ = true;
    std::vector<float> block_;
};

}  // namespace web
