#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

// The tune is kept as 16-bit samples, as the device plays them: half the
// memory of floats, and nothing a listener could hear.
int16_t toShort(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
float fromShort(int16_t v) { return static_cast<float>(v) / 32767.0f; }

}  // namespace

Mixer::Mixer(int sampleRate)
    : music_(sampleRate),
      // Room for one round of the tune, left unwritten: memory is only taken as it is filled.
      tune_(new int16_t[static_cast<std::size_t>(music_.loopLength())]),
      step_(1.0f / (0.02f * static_cast<float>(std::max(1, sampleRate)))) {}

void Mixer::fillTune(const std::atomic<bool>& stop) {
    const int64_t loop = music_.loopLength();
    for (int64_t n = made_.load(std::memory_order_acquire); n < loop && !stop.load(std::memory_order_relaxed);) {
        const int64_t end = std::min(loop, n + 4096);
        for (; n < end; ++n) tune_[static_cast<std::size_t>(n)] = toShort(music_.sampleAt(n));
        made_.store(n, std::memory_order_release);
    }
}

float Mixer::tuneAt(int64_t n, int64_t made) {
    if (n < made) return fromShort(tune_[static_cast<std::size_t>(n)]);
    const int16_t s = toShort(music_.sampleAt(n));
    // Without a filler, the first round is kept as it plays.
    if (!filled_ && n == made_.load(std::memory_order_relaxed)) {
        tune_[static_cast<std::size_t>(n)] = s;
        made_.store(n + 1, std::memory_order_release);
    }
    return fromShort(s);
}

void Mixer::play(const std::vector<float>* samples) {
    if (!effectsOn_ || !samples || samples->empty()) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({samples, 0});
}

void Mixer::mix(float* out, int frames) {
    int64_t made = made_.load(std::memory_order_acquire);  // once a block: the filler only adds
    for (int i = 0; i < frames; ++i) {
        const float musicTarget = musicOn_ ? 1.0f : 0.0f;
        musicGain_ = musicGain_ < musicTarget ? std::min(musicTarget, musicGain_ + step_)
                                              : std::max(musicTarget, musicGain_ - step_);
        float v = 0;
        // A silent tune holds its place, so switching it back on goes on from there.
        if (musicGain_ > 0) {
            v += tuneAt(musicPos_, made) * musicGain_ * kMusicLevel;
            if (!filled_) made = made_.load(std::memory_order_relaxed);
            musicPos_ = (musicPos_ + 1) % music_.loopLength();
        }
        const float fxTarget = effectsOn_ ? 1.0f : 0.0f;
        effectsGain_ = effectsGain_ < fxTarget ? std::min(fxTarget, effectsGain_ + step_)
                                               : std::max(fxTarget, effectsGain_ - step_);
        float fx = 0;
        for (Voice& voice : voices_) fx += (*voice.samples)[voice.pos++];
        v += fx * effectsGain_ * kEffectsLevel;
        out[i] = std::clamp(v, -1.0f, 1.0f);
        if (!voices_.empty()) {
            if (effectsGain_ == 0)
                voices_.clear();
            else
                std::erase_if(voices_, [](const Voice& voice) { return voice.pos >= voice.samples->size(); });
        }
    }
}

Player::Player(int sampleRate) : rate_(std::max(1, sampleRate)), mixer_(rate_) {}

const std::vector<float>* Player::samples(const std::string& name) {
    auto it = effects_.find(name);
    if (it == effects_.end()) {
        // Made the first time it is played.
        std::vector<float> made = effect(name, rate_);
        if (made.empty()) return nullptr;
        it = effects_.emplace(name, std::move(made)).first;
    }
    return &it->second;
}

void Player::play(const std::string& name) {
    if (mixer_.effectsOn()) play(samples(name));
}

void Player::play(const std::vector<float>* samples) {
    if (samples) mixer_.play(samples);
}

void Player::mix(float* out, int frames) {
    if (frames > 0) mixer_.mix(out, frames);
}

void Player::mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    scratch_.resize(static_cast<std::size_t>(frames));
    mixer_.mix(scratch_.data(), frames);
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(std::lround(scratch_[i] * 32767.0f));
}

}  // namespace sound
