/*
 * Makes the tune and the effects as float samples at the rate given to start(), scaled to the
 * mixer's levels, for the page to play. Finished effects stay in effects_, filled one per
 * prepareNext() call or on demand by play(). The tune is not kept: each tune() call renders its
 * span afresh into block_.
 */
#include "WebSound.h"

#include <algorithm>

#include "WebHost.h"
#include "sound/Mixer.h"
#include "sound/Synth.h"

namespace web {

// Defined here because the header only forward-declares sound::Music, and unique_ptr needs the
// whole type to delete it.
WebSound::WebSound() = default;
WebSound::~WebSound() = default;

void WebSound::start(int sampleRate) {
    // A second start is ignored, so rate_ cannot change under effects already made at it.
    if (music_ || sampleRate <= 0) return;
    rate_ = sampleRate;
    music_ = std::make_unique<sound::Music>(sampleRate);
}

const std::vector<float>& WebSound::effect(const std::string& name) {
    auto it = effects_.find(name);
    if (it == effects_.end()) {
        // At the level the desktop's mixer plays effects at, so the page plays them as they are.
        std::vector<float> samples = sound::effect(name, rate_);
        for (float& s : samples) s *= sound::Mixer::kEffectsLevel;
        it = effects_.emplace(name, std::move(samples)).first;
    }
    // Map references survive later insertions, so a caller may hold this one while other effects
    // are made.
    return it->second;
}

bool WebSound::prepareNext() {
    if (!music_) return false;
    for (const std::string& name : sound::effectNames())
        if (!effects_.count(name)) {
            effect(name);
            return true;
        }
    return false;
}

void WebSound::play(const std::string& name) {
    if (!music_ || !effectsOn_) return;
    const std::vector<float>& samples = effect(name);
    if (!samples.empty()) host::effect(name, samples.data(), int(samples.size()));
}

void WebSound::setMusicOn(bool on) {
    musicOn_ = on;
    if (music_) host::soundSwitched();
}

void WebSound::setEffectsOn(bool on) {
    effectsOn_ = on;
    if (music_) host::soundSwitched();
}

int64_t WebSound::tuneLength() const { return music_ ? music_->loopLength() : 0; }

const float* WebSound::tune(int64_t from, int frames) {
    if (!music_ || from < 0 || frames <= 0 || from >= music_->loopLength()) return nullptr;
    // With a loop of 1000 samples, from 900 and frames 300 give end 1000 and a block of 100. The
    // pointer returned holds only until the next call, which refills block_.
    const int64_t end = std::min(music_->loopLength(), from + frames);
    block_.resize(std::size_t(end - from));
    music_->render(from, block_.data(), int(end - from));
    for (float& s : block_) s *= sound::Mixer::kMusicLevel;
    return block_.data();
}

}  // namespace web
