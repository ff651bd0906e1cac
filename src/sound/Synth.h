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
    // Samples [from, from + frames) of the tune, round the loop as often as
    // asked. This is how the tune is played: each note is an oscillator
    // stepped sample by sample (a few multiplications), where sampleAt()
    // works out sines and exponentials for every sample. A sample comes out
    // the same however the blocks are cut; blocks starting on a multiple of
    // kBlock are the cheapest.
    void render(int64_t from, float* out, int frames) const;
    static constexpr int kBlock = 256;
    // Sample n straight from the tune's formula: the tune's definition, which
    // render() keeps to within rounding; far too slow to play from.
    float sampleAt(int64_t n) const;

private:
    struct Note {
        double start, length;  // seconds into the loop
        double frequency;
        float level;
        int voice;  // 0 melody, 1 bass, 2 soft chord
        int64_t first, end;  // the samples it sounds in, [first, end)
        // Its oscillator's turn a sample (cos, sin) and its decay a sample:
        // the same for every block, so worked out once.
        double cosTurn = 0, sinTurn = 0, fade = 0;
    };
    // Adds samples [from, from + frames) of one note, all inside it, to
    // `sum`, its oscillator started at sample `seed` (at most `from`).
    void addNote(const Note& note, int64_t seed, int64_t from, int frames, double* sum) const;

    int rate_;
    int64_t loop_;
    int64_t longest_ = 0;  // the longest note, in samples
    std::vector<Note> notes_;
};

}  // namespace sound
