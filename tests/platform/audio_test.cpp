// The sound device side: with SDL's dummy driver and with no driver at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Threads of this process that SDL's sound runs on (it names them "SDLAudioP<n>"),
// once that count has been `expected` or half a second has passed: a new thread
// names itself a moment after it starts.
int soundThreads(int expected) {
    int n = 0;
    for (int tries = 0; tries < 50; ++tries, SDL_Delay(10)) {
        n = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) ++n;
        }
        if (n == expected) break;
    }
    return n;
}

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
    EXPECT_EQ(soundThreads(1), 1);
    for (int round = 0; round < 2; ++round) {
        audio.play("win");
        audio.setEffectsEnabled(false);
        audio.settle();
        EXPECT_FALSE(audio.idle()) << "the fade runs out first";
        SDL_Delay(150);
        audio.settle();
        EXPECT_TRUE(audio.idle()) << "then the device is closed";
        // A paused device would keep SDL's thread waking for every buffer of silence.
        EXPECT_EQ(soundThreads(0), 0) << "nothing of the sound runs";
        EXPECT_TRUE(audio.running()) << "the sound still follows the switches";
        (round == 0 ? audio.setMusicEnabled(true) : audio.setEffectsEnabled(true));
        EXPECT_FALSE(audio.idle()) << "switched on again, the device opens again";
        EXPECT_EQ(soundThreads(1), 1);
        SDL_Delay(40);
        audio.setMusicEnabled(false);
    }
}

}  // namespace
