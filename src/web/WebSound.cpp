#include "WebSound.h"

#include "sound/Mixer.h"

namespace web {

WebSound::WebSound() = default;
WebSound::~WebSound() = default;

void WebSound::start(int sampleRate) {
    if (mixer_ || sampleRate <= 0) return;
    rate_ = sampleRate;
    mixer_ = std::make_unique<sound::Mixer>(sampleRate);
    mixer_->setMusicOn(musicOn_);
    mixer_->setEffectsOn(effectsOn_);
}

const std::vector<float>& WebSound::effect(const std::string& name) {
    auto it = effects_.find(name);
    if (it == effects_.end()) it = effects_.emplace(name, sound::effect(name, rate_)).first;
    return it->second;
}

bool WebSound::prepareNext() {
    if (!mixer_) return false;
    for (const std::string& name : sound::effectNames())
        if (!effects_.count(name)) {
            effect(name);
            return true;
        }
    return false;
}

void WebSound::play(const std::string& name) {
    if (!mixer_ || !effectsOn_) return;
    const std::vector<float>& samples = effect(name);
    if (!samples.empty()) mixer_->play(&samples);
}

void WebSound::setMusicOn(bool on) {
    musicOn_ = on;
    if (mixer_) mixer_->setMusicOn(on);
}

void WebSound::setEffectsOn(bool on) {
    effectsOn_ = on;
    if (mixer_) mixer_->setEffectsOn(on);
}

const float* WebSound::mix(int frames) {
    if (frames <= 0) return nullptr;
    block_.assign(std::size_t(frames), 0.0f);
    if (mixer_) mixer_->mix(block_.data(), frames);
    return block_.data();
}

}  // namespace web
