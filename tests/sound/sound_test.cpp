// The game's sound made in code: effects, the looping tune, the mixer and the
// player that hands out sample blocks, all without an audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "sound/Mixer.h"

namespace {

using sound::Mixer;
namespace synth = sound;

constexpr int kRate = 48000;

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

double rms(const float* s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

std::vector<float> mixed(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames), 99.0f);
    m.mix(out.data(), frames);
    return out;
}

class EveryEffect : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryEffect, IsShortBoundedAudibleAndStartsAndEndsInSilence) {
    const std::vector<float> s = synth::effect(GetParam(), kRate);
    ASSERT_FALSE(s.empty());
    EXPECT_LT(s.size(), std::size_t(2 * kRate)) << "effects stay short";
    EXPECT_LE(peak(s), 1.0f);
    EXPECT_GT(peak(s), 0.1f) << "an effect that cannot be heard";
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
    // Silence at both ends, or every start and stop clicks.
    EXPECT_LT(std::fabs(s.front()), 1e-3f);
    EXPECT_LT(std::fabs(s.back()), 1e-3f);
}

TEST_P(EveryEffect, IsTheSameEveryTimeAndScalesWithTheRate) {
    const std::vector<float> a = synth::effect(GetParam(), kRate);
    EXPECT_EQ(a, synth::effect(GetParam(), kRate));
    const std::vector<float> half = synth::effect(GetParam(), kRate / 2);
    EXPECT_NEAR(double(half.size()) * 2, double(a.size()), 4.0) << "the same length in seconds at any rate";
}

INSTANTIATE_TEST_SUITE_P(Audio, EveryEffect, ::testing::ValuesIn(synth::effectNames()),
                         [](const auto& info) { return info.param; });

TEST(AudioEffects, CoverEveryCueOfTheGameAndSoundDifferent) {
    const std::vector<std::string> cues{"pick", "move", "refused", "transfer", "full", "payment", "win"};
    EXPECT_EQ(synth::effectNames(), cues);
    for (std::size_t i = 0; i < cues.size(); ++i)
        for (std::size_t j = i + 1; j < cues.size(); ++j)
            EXPECT_NE(synth::effect(cues[i], kRate), synth::effect(cues[j], kRate)) << cues[i] << " vs " << cues[j];
}

TEST(AudioEffects, UnknownNameOrRateGivesNothing) {
    EXPECT_TRUE(synth::effect("boom", kRate).empty());
    EXPECT_TRUE(synth::effect("", kRate).empty());
    EXPECT_TRUE(synth::effect("win", 0).empty());
}

// The tune as it plays: made in blocks.
std::vector<float> rendered(const synth::Music& music, int64_t from, int64_t count, int block) {
    std::vector<float> out(static_cast<std::size_t>(count));
    for (int64_t done = 0; done < count; done += block)
        music.render(from + done, out.data() + done, static_cast<int>(std::min<int64_t>(block, count - done)));
    return out;
}

TEST(AudioMusic, LoopsWithoutASeamAndStaysBounded) {
    synth::Music music(kRate);
    const int64_t loop = music.loopLength();
    ASSERT_GT(loop, 10 * kRate) << "a tune of a few notes repeats too soon";
    ASSERT_LT(loop, 60 * kRate);
    const std::vector<float> all = rendered(music, 0, loop, 4096);
    EXPECT_LE(peak(all), 1.0f);
    EXPECT_GT(rms(all.data(), all.size()), 0.02) << "the tune is nearly silent";
    // No second of the tune is silent: it is music, not a few bleeps.
    for (int64_t s = 0; s + kRate <= loop; s += kRate)
        EXPECT_GT(rms(all.data() + s, kRate), 0.005) << "second " << s / kRate;
    for (int64_t n : {int64_t(0), int64_t(12345), loop - 1})
        EXPECT_EQ(music.sampleAt(n), music.sampleAt(n + loop)) << n;
    // Around the loop point the tune is quiet and runs on with no jump: the
    // step across it is no bigger than the steps just before and after.
    const int around = kRate / 20;
    const std::vector<float> seam = rendered(music, loop - around, 2 * around, 1000);
    for (int i = 0; i < 2 * around; ++i)
        ASSERT_EQ(seam[std::size_t(i)], all[std::size_t((loop - around + i) % loop)]) << i;
    float biggestStep = 0;
    for (int i = 1; i < 2 * around; ++i)
        if (i != around)
            biggestStep = std::max(biggestStep, std::fabs(seam[std::size_t(i)] - seam[std::size_t(i - 1)]));
    EXPECT_LT(std::fabs(all.back() - all.front()), 0.01f);
    EXPECT_LE(std::fabs(seam[std::size_t(around)] - seam[std::size_t(around - 1)]), std::max(biggestStep, 1e-4f))
        << "a click where the end runs into the start";
}

// The tune as played keeps to its formula sample for sample over the whole
// loop, within a sixteenth of a 16-bit step (it differs by rounding only,
// about 1e-8); and it is the same to the last bit in blocks of any size, from
// any place.
TEST(AudioMusic, MadeInBlocksItIsTheFormulaOverTheWholeLoop) {
    constexpr float kTolerance = 1.0f / 32767 / 16;
    for (int rate : {48000, 44100}) {
        synth::Music music(rate);
        const int64_t loop = music.loopLength();
        const std::vector<float> whole = rendered(music, 0, loop, static_cast<int>(loop));
        int64_t worstAt = 0;
        float worst = 0;
        for (int64_t n = 0; n < loop; ++n) {
            const float off = std::fabs(whole[std::size_t(n)] - music.sampleAt(n));
            if (off > worst) worst = off, worstAt = n;
        }
        EXPECT_LE(worst, kTolerance) << "rate " << rate << ": worst at sample " << worstAt;
        struct Case {
            int64_t from, count;
            int block;
        };
        // Blocks of one sample (across a note's start), odd sizes, a device's;
        // starting mid-block, before the loop, and rounds further on.
        const int64_t noteStart = rate * 5 / 8;  // the second beat
        for (const Case& c : {Case{noteStart - 700, 1400, 1}, Case{0, loop, 1024}, Case{17, loop, 333},
                              Case{-5 * loop - 99, loop, 4096}, Case{3 * loop + 12345, loop, 997}}) {
            const std::vector<float> made = rendered(music, c.from, c.count, c.block);
            const int64_t first = (c.from % loop + loop) % loop;
            int64_t differ = 0;
            for (int64_t i = 0; i < c.count; ++i)
                differ += made[std::size_t(i)] != whole[std::size_t((first + i) % loop)];
            EXPECT_EQ(differ, 0) << "rate " << rate << ", from " << c.from << " in blocks of " << c.block;
        }
    }
}

TEST(AudioMusic, IsTheSameForEveryInstance) {
    synth::Music a(kRate), b(kRate);
    for (int64_t n = 0; n < 2 * kRate; n += 997) EXPECT_EQ(a.sampleAt(n), b.sampleAt(n));
}

// A mixer that has played its tune for a moment, so fades start from full.
class MixerTest : public ::testing::Test {
protected:
    Mixer mixer{kRate};
    std::vector<float> blip = std::vector<float>(4800, 0.5f);
};

TEST_F(MixerTest, PlaysTheTuneAfterAShortFadeIn) {
    const std::vector<float> out = mixed(mixer, kRate);
    EXPECT_LT(std::fabs(out[0]), 1e-3f) << "the tune fades in rather than clicking on";
    EXPECT_GT(rms(out.data(), out.size()), 0.003);
    EXPECT_EQ(mixer.musicPosition(), kRate);
}

TEST_F(MixerTest, MusicOffFadesOutAtOnceAndHoldsItsPlace) {
    mixed(mixer, kRate / 2);
    mixer.setMusicOn(false);
    const std::vector<float> fade = mixed(mixer, kRate / 10);
    const int64_t held = mixer.musicPosition();
    // Within 20 ms the tune is gone.
    EXPECT_TRUE(std::all_of(fade.begin() + kRate / 50, fade.end(), [](float v) { return v == 0.0f; }));
    mixed(mixer, kRate);
    EXPECT_EQ(mixer.musicPosition(), held) << "a silent tune does not run on";
    mixer.setMusicOn(true);
    const std::vector<float> back = mixed(mixer, kRate / 10);
    EXPECT_GT(rms(back.data() + kRate / 50, back.size() - kRate / 50), 0.001);
    EXPECT_EQ(mixer.musicPosition(), held + kRate / 10);
    // Back on, it goes on from the very sample where it fell silent.
    synth::Music music(kRate);
    std::vector<float> tune(back.size());
    music.render(held, tune.data(), static_cast<int>(tune.size()));
    for (std::size_t i = kRate / 50 + 1; i < back.size(); ++i)
        ASSERT_FLOAT_EQ(back[i], tune[i] * Mixer::kMusicLevel) << i;
}

TEST_F(MixerTest, EffectsPlayOnlyWhileSwitchedOn) {
    mixer.setMusicOn(false);
    mixed(mixer, kRate / 10);
    mixer.play(&blip);
    ASSERT_EQ(mixer.voices(), 1u);
    std::vector<float> out = mixed(mixer, 100);
    EXPECT_FLOAT_EQ(out[50], 0.5f * Mixer::kEffectsLevel);

    mixer.setEffectsOn(false);
    mixer.play(&blip);
    EXPECT_EQ(mixer.voices(), 1u) << "no new effect while effects are off";
    out = mixed(mixer, kRate / 20);
    EXPECT_EQ(mixer.voices(), 0u) << "the playing effect fades and is dropped";
    EXPECT_EQ(out.back(), 0.0f);
}

TEST_F(MixerTest, FinishedEffectsLeaveAndTooManyGiveWay) {
    mixer.setMusicOn(false);
    for (std::size_t i = 0; i < Mixer::kMaxVoices + 3; ++i) mixer.play(&blip);
    EXPECT_EQ(mixer.voices(), Mixer::kMaxVoices);
    const std::vector<float> out = mixed(mixer, static_cast<int>(blip.size()) + 10);
    EXPECT_EQ(mixer.voices(), 0u);
    EXPECT_LE(peak(out), 1.0f) << "a pile of effects is clamped, not wrapped";
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(AudioMusic, TheMixerPlaysTheTuneRoundAfterRoundAtItsLevel) {
    // A low rate keeps a round short; the tune is the same function of the sample at any rate.
    constexpr int rate = 4000;
    Mixer mixer(rate);
    synth::Music music(rate);
    const int64_t loop = music.loopLength();
    // In blocks of a size that does not divide the loop, so a block spans the seam.
    std::vector<float> out;
    for (int64_t done = 0; done < 2 * loop; done += 777) {
        const std::vector<float> b = mixed(mixer, static_cast<int>(std::min<int64_t>(777, 2 * loop - done)));
        out.insert(out.end(), b.begin(), b.end());
    }
    EXPECT_EQ(mixer.musicPosition(), 0) << "two whole rounds played";
    // From the end of the 20 ms fade-in, each sample is the tune's own at the
    // music level, the seam included, and the second round is the first again.
    for (int64_t n = 0; n < loop; ++n) {
        const float tune = music.sampleAt(n) * Mixer::kMusicLevel;
        ASSERT_NEAR(out[std::size_t(n + loop)], tune, 1e-6f) << n;
        if (n <= rate / 50) continue;
        ASSERT_NEAR(out[std::size_t(n)], tune, 1e-6f) << n;
        ASSERT_EQ(out[std::size_t(n)], out[std::size_t(n + loop)]) << n;
    }
}

TEST_F(MixerTest, AnEffectSoundsOverTheTune) {
    mixed(mixer, kRate / 2);  // the tune at its full level
    const int64_t at = mixer.musicPosition();
    mixer.play(&blip);
    const std::vector<float> out = mixed(mixer, static_cast<int>(blip.size()) + 100);
    EXPECT_EQ(mixer.voices(), 0u);
    synth::Music music(kRate);
    std::vector<float> tune(out.size());
    music.render(at, tune.data(), static_cast<int>(tune.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float effect = i < blip.size() ? blip[i] * Mixer::kEffectsLevel : 0.0f;
        ASSERT_FLOAT_EQ(out[i], tune[i] * Mixer::kMusicLevel + effect) << i;
    }
}

TEST(SoundPlayer, EachEffectIsMadeTheFirstTimeItIsPlayed) {
    sound::Player player(kRate);
    EXPECT_EQ(player.effectsMade(), 0u) << "nothing is made ahead of need";
    player.play("win");
    EXPECT_EQ(player.effectsMade(), 1u);
    const std::vector<float>* win = player.samples("win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(*win, synth::effect("win", kRate));
    EXPECT_EQ(player.samples("win"), win) << "made once, kept";
    EXPECT_EQ(player.samples("no such effect"), nullptr);
    EXPECT_EQ(player.effectsMade(), 1u) << "a name that is no effect keeps nothing";
    player.setEffectsOn(false);
    player.play("pick");
    EXPECT_EQ(player.effectsMade(), 1u) << "with effects off nothing is made";
}

TEST(SoundPlayer, HandsOutTheSameBlocksAsFloatsAndAsIntegers) {
    sound::Player asFloat(kRate), asInt(kRate);
    for (sound::Player* p : {&asFloat, &asInt}) {
        p->setMusicOn(false);
        p->play("win");
        p->play("no such effect");  // ignored, not a voice
    }
    EXPECT_EQ(asFloat.mixer().voices(), 1u);
    std::vector<float> f(4096);
    std::vector<int16_t> s(4096);
    asFloat.mix(f.data(), static_cast<int>(f.size()));
    asInt.mix(s.data(), static_cast<int>(s.size()));
    EXPECT_GT(rms(f.data(), f.size()), 0.01) << "the effect is heard";
    for (std::size_t i = 0; i < f.size(); ++i) ASSERT_NEAR(s[i] / 32767.0, f[i], 1.0 / 32767 + 1e-6) << i;
}

TEST(SoundPlayer, EffectsOffMeansNoNewVoicesAndBlocksGoOnEvenly) {
    sound::Player player(kRate);
    player.setEffectsOn(false);
    player.play("pick");
    EXPECT_EQ(player.mixer().voices(), 0u);
    // Blocks of any size follow on: one long block equals the same samples in pieces.
    sound::Player whole(kRate), pieces(kRate);
    std::vector<float> a(3000), b(3000);
    whole.mix(a.data(), 3000);
    for (int at = 0; at < 3000; at += 1000) pieces.mix(b.data() + at, 1000);
    EXPECT_EQ(a, b);
    pieces.mix(b.data(), 0);  // nothing asked, nothing written
    EXPECT_EQ(pieces.mixer().musicPosition(), 3000);
}

}  // namespace
