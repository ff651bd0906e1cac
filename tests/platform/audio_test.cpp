// The sound device side: with SDL's dummy driver and with no driver at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/Audio.h"
#include "sound/Synth.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AudioDevice, WithoutAnyDeviceTheGamePlaysOnSilently) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    platform::Audio audio;
    EXPECT_FALSE(audio.start());
    EXPECT_FALSE(audio.running());
    EXPECT_FALSE(audio.error().empty());
    audio.setMusicEnabled(false);
    audio.setEffectsEnabled(true);
    for (const std::string& name : sound::effectNames()) audio.play(name);
    audio.play("boom");
}

TEST(AudioDevice, PlaysThroughADeviceWhenThereIsOne) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    platform::Audio audio;
    ASSERT_TRUE(audio.start()) << audio.error();
    EXPECT_TRUE(audio.running());
    EXPECT_TRUE(audio.start()) << "a second start keeps the open device";
    for (const std::string& name : sound::effectNames()) audio.play(name);
    audio.setMusicEnabled(false);
    audio.setEffectsEnabled(false);
    audio.play("win");
    audio.setMusicEnabled(true);
    SDL_Delay(30);  // let the device's thread mix a buffer or two
}

TEST(AudioDevice, WithMusicAndEffectsOffNothingOfTheSoundRuns) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    platform::Audio audio;
    audio.setMusicEnabled(false);
    audio.setEffectsEnabled(false);
    ASSERT_TRUE(audio.start()) << audio.error();
    EXPECT_FALSE(audio.running()) << "no device is opened while both are off";
    EXPECT_TRUE(audio.idle());
    audio.play("win");
    audio.setEffectsEnabled(true);
    EXPECT_TRUE(audio.running()) << "switched on, the sound starts";
    EXPECT_FALSE(audio.idle());
    audio.play("win");
    audio.setEffectsEnabled(false);
    audio.settle();
    EXPECT_FALSE(audio.idle()) << "the fade runs out first";
    SDL_Delay(150);
    audio.settle();
    EXPECT_TRUE(audio.idle()) << "then the device is paused";
    audio.setMusicEnabled(true);
    EXPECT_FALSE(audio.idle());
}

}  // namespace
