#pragma once
// The game's sound made in code (no sound files): short effects and a gentle
// looping tune. Plain functions of the sample index, so every front end (a
// desktop audio device, a browser's audio graph) plays the same samples.
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// The effects the game asks for, by name.
const std::vector<std::string>& effectNames();

// One effect, mono, in [-1, 1], starting and ending at silence. Empty for a
// name that is not an effect. The same name and rate give the same samples.
std::vector<float> effect(const std::string& name, int sampleRate);

// The looping tune. Sample n of the tune depends on n alone, and sample n
// equals sample n + loopLength(), so it loops without a seam.
class Music {
public:
    explicit Music(int sampleRate);
    int sampleRate() const { return rate_; }
    int64_t loopLength() const { return loop_; }
    float sampleAt(int64_t n) const;

private:
    struct Note {
        double start, length;  // seconds into the loop
        double frequency;
        float level;
        int voice;  // 0 melody, 1 bass, 2 soft chord
    };
    int rate_;
    int64_t loop_;
    std::vector<Note> notes_;
};

}  // namespace sound
