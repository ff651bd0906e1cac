#include "WebSound.h"

#include "sound/Mixer.h"

namespace web {

WebSound::WebSound() = default;
WebSound::~WebSound() = default;

void WebSound::start(int sampleRate) {
    if (player_ || sampleRate <= 0) return;
    player_ = std::make_unique<sound::Player>(sampleRate);
    player_->setMusicOn(musicOn_);
    player_->setEffectsOn(effectsOn_);
}

void WebSound::play(const std::string& effect) {
    if (player_) player_->play(effect);
}

void WebSound::setMusicOn(bool on) {
    musicOn_ = on;
    if (player_) player_->setMusicOn(on);
}

void WebSound::setEffectsOn(bool on) {
    effectsOn_ = on;
    if (player_) player_->setEffectsOn(on);
}

const float* WebSound::mix(int frames) {
    if (frames <= 0) return nullptr;
    block_.assign(std::size_t(frames), 0.0f);
    if (player_) player_->mix(block_.data(), frames);
    return block_.data();
}

}  // namespace web
