#include "WebSound.h"

#if __has_include("sound/Mixer.h")
#include "sound/Mixer.h"
#define DULCORA_WEB_HAS_SOUND 1
#else
namespace sound {
class Player {};
}  // namespace sound
#endif

namespace web {

WebSound::WebSound() = default;
WebSound::~WebSound() = default;

void WebSound::start(int sampleRate) {
#ifdef DULCORA_WEB_HAS_SOUND
    if (player_ || sampleRate <= 0) return;
    player_ = std::make_unique<sound::Player>(sampleRate);
    player_->setMusicOn(musicOn_);
    player_->setEffectsOn(effectsOn_);
#else
    (void)sampleRate;
#endif
}

void WebSound::play(const std::string& effect) {
#ifdef DULCORA_WEB_HAS_SOUND
    if (player_) player_->play(effect);
#else
    (void)effect;
#endif
}

void WebSound::setMusicOn(bool on) {
    musicOn_ = on;
#ifdef DULCORA_WEB_HAS_SOUND
    if (player_) player_->setMusicOn(on);
#endif
}

void WebSound::setEffectsOn(bool on) {
    effectsOn_ = on;
#ifdef DULCORA_WEB_HAS_SOUND
    if (player_) player_->setEffectsOn(on);
#endif
}

const float* WebSound::mix(int frames) {
    if (frames <= 0) return nullptr;
    block_.assign(std::size_t(frames), 0.0f);
#ifdef DULCORA_WEB_HAS_SOUND
    if (player_) player_->mix(block_.data(), frames);
#endif
    return block_.data();
}

}  // namespace web
