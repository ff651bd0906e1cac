/*
 * Sums effect voices and a looping tune into mono blocks. Player makes each effect on first
 * request, keeps it in a map and hands Mixer a bare pointer, which mix() reads until the voice
 * ends. Tune and effects each have a gain that moves towards 0 or 1 after their switch changes,
 * and the tune's position advances only while its gain is above zero. With just the full-level
 * tune sounding, mix() skips the per-sample path.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>

namespace sound {

// A full fade lasts 20 ms: at 48000 Hz the step is 1/960, so 960 samples.
Mixer::Mixer(int sampleRate)
    : music_(sampleRate), step_(1.0f / (0.02f * static_cast<float>(std::max(1, sampleRate)))) {}

void Mixer::play(const std::vector<float>* samples) {
    if (!effectsOn_ || !samples || samples->empty()) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({samples, 0});
}

void Mixer::makeTune() {
    if (musicPos_ >= tuneFrom_ && musicPos_ < tuneFrom_ + Music::kBlock) return;
    // Blocks start on multiples of kBlock; the loop's last may be short: at 44100 Hz the loop is
    // 882000 samples, so block 881920 holds 80.
    tuneFrom_ = musicPos_ - musicPos_ % Music::kBlock;
    music_.render(tuneFrom_, tune_,
                  static_cast<int>(std::min<int64_t>(Music::kBlock, music_.loopLength() - tuneFrom_)));
}

void Mixer::mix(float* out, int frames) {
    const int64_t loop = music_.loopLength();
    for (int i = 0; i < frames; ++i) {
        // The tune alone at its full level (no fade, no effect): the rest of its block at once,
        // the very samples the general path below gives.
        if (voices_.empty() && musicOn_ && musicGain_ == 1.0f && effectsGain_ == (effectsOn_ ? 1.0f : 0.0f)) {
            // Past the block already made, the tune goes straight into `out` in one piece.
            if (musicPos_ < tuneFrom_ || musicPos_ >= tuneFrom_ + Music::kBlock) {
                // render() wraps round the loop itself, so one call fills all that is left.
                const int count = frames - i;
                music_.render(musicPos_, out + i, count);
                for (int k = 0; k < count; ++k) out[i + k] = std::clamp(out[i + k] * kMusicLevel, -1.0f, 1.0f);
                musicPos_ = (musicPos_ + count) % loop;
                break;
            }
            const int64_t at = musicPos_ - tuneFrom_;
            const int64_t made = std::min<int64_t>(Music::kBlock, loop - tuneFrom_);
            const int count = static_cast<int>(std::min<int64_t>(frames - i, made - at));
            for (int k = 0; k < count; ++k) out[i + k] = std::clamp(tune_[at + k] * kMusicLevel, -1.0f, 1.0f);
            musicPos_ = (musicPos_ + count) % loop;
            // The loop's own ++i adds the last one.
            i += count - 1;
            continue;
        }
        const float musicTarget = musicOn_ ? 1.0f : 0.0f;
        // Clamping to the target lands the gain on exactly 0 or 1, which the equality tests here
        // rely on.
        musicGain_ = musicGain_ < musicTarget ? std::min(musicTarget, musicGain_ + step_)
                                              : std::max(musicTarget, musicGain_ - step_);
        float v = 0;
        // A silent tune holds its place, so switching it back on goes on from there.
        if (musicGain_ > 0) {
            makeTune();
            v += tune_[musicPos_ - tuneFrom_] * musicGain_ * kMusicLevel;
            musicPos_ = (musicPos_ + 1) % loop;
        }
        const float fxTarget = effectsOn_ ? 1.0f : 0.0f;
        effectsGain_ = effectsGain_ < fxTarget ? std::min(fxTarget, effectsGain_ + step_)
                                               : std::max(fxTarget, effectsGain_ - step_);
        float fx = 0;
        // The index stays in range because play() refuses empty effects and finished voices are
        // erased after every sample.
        for (Voice& voice : voices_) fx += (*voice.samples)[voice.pos++];
        v += fx * effectsGain_ * kEffectsLevel;
        out[i] = std::clamp(v, -1.0f, 1.0f);
        if (!voices_.empty()) {
            // The gain was stepped above, so a voice started just after switching effects on is
            // not cleared here.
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
        // Map nodes never move, so pointers held by voices survive later insertions.
        it = effects_.emplace(name, std::move(made)).first;
    }
    return &it->second;
}

void Player::play(const std::string& name) {
    // Testing first avoids making an effect that would not be heard.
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
    // Scaling by 32767 maps -1 to -32767 and 1 to 32767, so the cast cannot overflow.
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(std::lround(scratch_[i] * 32767.0f));
}

}  // namespace sound
