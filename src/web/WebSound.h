#pragma once
// The game's sound in a browser: the page opens Web Audio on the first tap
// (phones allow no sound before one), and Web Audio itself plays everything,
// off the page's thread. The tune's loop is made once, a piece at a time in
// tasks of the page's choosing, into a buffer the page loops; each effect is
// made once and handed to the page as it is played, which plays it while it
// sounds. The switches are handed to the page, which fades them as the
// desktop's mixer does. Until the sound starts effects are dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace sound {
class Music;
}

namespace web {

class WebSound : public eng::Sound {
public:
    WebSound();
    ~WebSound() override;

    // The page's audio context runs at `sampleRate`.
    void start(int sampleRate);
    // Makes the next effect not made yet; false once all are made.
    bool prepareNext();
    bool started() const { return music_ != nullptr; }
    bool musicOn() const { return musicOn_; }
    bool effectsOn() const { return effectsOn_; }
    // An effect asked for before the page made it is made at once.
    void play(const std::string& effect) override;
    void setMusicOn(bool on);
    void setEffectsOn(bool on);
    // The tune's loop in samples; 0 before the sound starts.
    int64_t tuneLength() const;
    // Samples [from, from + frames) of the tune's loop at its playing level,
    // in a buffer this owns (cut short at the loop's end).
    const float* tune(int64_t from, int frames);

private:
    const std::vector<float>& effect(const std::string& name);

    std::unique_ptr<sound::Music> music_;
    int rate_ = 0;
    std::map<std::string, std::vector<float>> effects_;  // at their playing level
    bool musicOn_ = true, effectsOn_ = true;
    std::vector<float> block_;
};

}  // namespace web
