#include "sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

constexpr double kTwoPi = 6.28318530717958647692;

enum class Wave { Sine, Warm, Triangle, Noise };

// One note of an effect: a wave gliding from f0 to f1 over `length` seconds,
// with a short attack, an optional exponential decay and a release ramp that
// reaches silence exactly at its end.
struct Tone {
    double at, length;
    double f0, f1;
    float level;
    Wave wave = Wave::Sine;
    double decay = 0;  // time constant in seconds; 0 holds the level
    double attack = 0.004, release = 0.03;
};

double envelope(double t, double length, double attack, double release, double decay) {
    if (t < 0 || t >= length) return 0;
    double e = std::min(1.0, t / attack);
    if (decay > 0) e *= std::exp(-t / decay);
    return e * std::clamp((length - t) / release, 0.0, 1.0);
}

double wave(Wave w, double phase, uint32_t& noise) {
    switch (w) {
        case Wave::Sine:
            return std::sin(phase);
        case Wave::Warm: {  // a few soft harmonics: rounder than a square, fuller than a sine
            const double s = std::sin(phase), c = std::cos(phase);
            return (s + 0.35 * (2 * s * c) + 0.15 * (s * (3 - 4 * s * s))) / 1.5;
        }
        case Wave::Triangle: {
            const double x = phase / kTwoPi;
            return 4 * std::fabs(x - std::floor(x + 0.5)) - 1;
        }
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;  // a fixed generator keeps every run alike
            return (static_cast<double>(noise >> 8) / 8388608.0) - 1.0;
    }
    return 0;
}

std::vector<float> render(const std::vector<Tone>& tones, int rate) {
    double end = 0;
    for (const Tone& t : tones) end = std::max(end, t.at + t.length);
    std::vector<double> mix(static_cast<std::size_t>(std::ceil(end * rate)) + 1, 0.0);
    uint32_t noise = 0x2545F491u;
    for (const Tone& t : tones) {
        const auto first = static_cast<std::size_t>(std::ceil(t.at * rate));
        // Glide and decay go by a constant factor a sample, so they are kept as running products.
        const double glide = std::pow(t.f1 / t.f0, 1.0 / (t.length * rate));
        const double fade = t.decay > 0 ? std::exp(-1.0 / (t.decay * rate)) : 1.0;
        double f = t.f0 * std::pow(glide, (static_cast<double>(first) / rate - t.at) * rate);
        double decay = t.decay > 0 ? std::exp(-(static_cast<double>(first) / rate - t.at) / t.decay) : 1.0;
        double phase = 0;
        for (std::size_t i = first; i < mix.size(); ++i) {
            const double local = static_cast<double>(i) / rate - t.at;
            if (local >= t.length) break;
            const double shape = std::min(1.0, local / t.attack) * std::clamp((t.length - local) / t.release, 0.0, 1.0);
            mix[i] += t.level * shape * decay * wave(t.wave, phase, noise);
            phase = std::fmod(phase + kTwoPi * f / rate, kTwoPi);
            f *= glide;
            decay *= fade;
        }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    const double scale = peak > 0.9 ? 0.9 / peak : 1.0;
    std::vector<float> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<Tone> tonesOf(const std::string& name) {
    const double C5 = midi(72), E5 = midi(76), G5 = midi(79), C6 = midi(84), G4 = midi(67);
    if (name == "pick")  // a light rising pop as the plate lifts
        return {{0, 0.09, 740, 990, 0.6f, Wave::Sine, 0.05}};
    if (name == "move")  // a soft slide with a breath of air
        return {{0, 0.17, 520, 380, 0.4f, Wave::Triangle, 0.12},
                {0, 0.13, 1, 1, 0.06f, Wave::Noise, 0.06, 0.01, 0.05}};
    if (name == "refused")  // two low, short bumps
        return {{0, 0.09, 196, 190, 0.5f, Wave::Warm, 0.2},
                {0.12, 0.14, 165, 155, 0.5f, Wave::Warm, 0.2}};
    if (name == "transfer")  // a small sparkle as slices slide across
        return {{0, 0.13, midi(88), midi(88), 0.35f, Wave::Sine, 0.08},
                {0.06, 0.17, midi(91), midi(91), 0.35f, Wave::Sine, 0.08}};
    if (name == "full")  // a bright arpeggio: the cake is whole
        return {{0, 0.25, C5, C5, 0.3f, Wave::Warm, 0.2},
                {0.07, 0.25, E5, E5, 0.3f, Wave::Warm, 0.2},
                {0.14, 0.25, G5, G5, 0.3f, Wave::Warm, 0.2},
                {0.21, 0.4, C6, C6, 0.3f, Wave::Warm, 0.25}};
    if (name == "payment")  // a coin: a short ping, then a ringing one
        return {{0, 0.08, midi(83), midi(83), 0.45f, Wave::Warm, 0.1},
                {0.07, 0.36, midi(88), midi(88), 0.45f, Wave::Warm, 0.15}};
    if (name == "win")  // a little fanfare ending on a held chord
        return {{0, 0.2, G4, G4, 0.3f, Wave::Warm, 0.3},
                {0.12, 0.2, C5, C5, 0.3f, Wave::Warm, 0.3},
                {0.24, 0.2, E5, E5, 0.3f, Wave::Warm, 0.3},
                {0.36, 0.2, G5, G5, 0.3f, Wave::Warm, 0.3},
                {0.5, 0.8, C5, C5, 0.2f, Wave::Warm, 0.5, 0.006, 0.15},
                {0.5, 0.8, E5, E5, 0.2f, Wave::Warm, 0.5, 0.006, 0.15},
                {0.5, 0.8, G5, G5, 0.2f, Wave::Warm, 0.5, 0.006, 0.15},
                {0.5, 0.8, C6, C6, 0.2f, Wave::Warm, 0.5, 0.006, 0.15}};
    return {};
}

// The tune: eight bars of a slow pentatonic melody over C, Am, F, G, with a
// bass on beats one and three and a quiet chord on beats two and four.
constexpr double kBeat = 0.625;  // 96 beats a minute
constexpr int kBeats = 32;
constexpr double kMusicScale = 0.6;  // keeps every overlap of the voices inside [-1, 1]

struct MelodyNote {
    double beat, beats;
    int note;
};
constexpr MelodyNote kMelody[] = {
    {0, 1, 76},  {1, 1, 79},    {2, 1.5, 81},  {3.5, 0.5, 79},                  // C
    {4, 1, 76},  {5, 1, 72},    {6, 2, 74},                                     // Am
    {8, 1, 72},  {9, 1, 74},    {10, 1, 76},   {11, 1, 79},                     // F
    {12, 1.5, 74}, {13.5, 0.5, 72}, {14, 2, 71},                                // G
    {16, 1, 76}, {17, 1, 79},   {18, 1, 84},   {19, 1, 81},                     // C
    {20, 1.5, 79}, {21.5, 0.5, 76}, {22, 2, 72},                                // Am
    {24, 1, 74}, {25, 1, 76},   {26, 1, 72},   {27, 1, 69},                     // F
    {28, 1, 71}, {29, 1, 74},   {30, 1.5, 72},                                  // G, home
};
struct Chord {
    int root;
    int triad[3];
};
constexpr Chord kChords[] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}};

// How each voice of the tune sounds: the weights of a note's first three
// harmonics and its decay's time constant in seconds; every note has the same
// attack and release.
struct VoiceShape {
    double harmonic[3];
    double decay;
};
constexpr VoiceShape kVoices[] = {{{1, 0.25, 0.1}, 0.6}, {{1, 0.15, 0}, 1.0}, {{1, 0, 0}, 0.25}};
constexpr double kAttack = 0.01, kRelease = 0.08;

}  // namespace

const std::vector<std::string>& effectNames() {
    static const std::vector<std::string> names{"pick", "move", "refused", "transfer", "full", "payment", "win"};
    return names;
}

std::vector<float> effect(const std::string& name, int sampleRate) {
    if (sampleRate <= 0) return {};
    const std::vector<Tone> tones = tonesOf(name);
    if (tones.empty()) return {};
    return render(tones, sampleRate);
}

Music::Music(int sampleRate) : rate_(std::max(1, sampleRate)) {
    loop_ = static_cast<int64_t>(std::llround(kBeats * kBeat * rate_));
    for (const MelodyNote& m : kMelody)
        notes_.push_back({m.beat * kBeat, m.beats * kBeat, midi(m.note), 0.5f, 0, 0, 0});
    for (int bar = 0; bar < kBeats / 4; ++bar) {
        const Chord& c = kChords[bar % 4];
        const double b = bar * 4;
        notes_.push_back({b * kBeat, 1.8 * kBeat, midi(c.root), 0.45f, 1, 0, 0});
        notes_.push_back({(b + 2) * kBeat, 1.8 * kBeat, midi(c.root + 7), 0.4f, 1, 0, 0});
        for (double off : {1.0, 3.0})
            for (int n : c.triad) notes_.push_back({(b + off) * kBeat, 0.5 * kBeat, midi(n), 0.12f, 2, 0, 0});
    }
    std::sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    // The samples a note sounds in, by the very test sampleAt() makes: start <= t < start + length.
    const auto timeOf = [this](int64_t n) { return static_cast<double>(n) / rate_; };
    for (Note& note : notes_) {
        note.first = static_cast<int64_t>(std::ceil(note.start * rate_));
        while (note.first > 0 && timeOf(note.first - 1) >= note.start) --note.first;
        while (timeOf(note.first) < note.start) ++note.first;
        note.end = std::max(note.first, static_cast<int64_t>(std::ceil((note.start + note.length) * rate_)));
        while (note.end > note.first && timeOf(note.end - 1) - note.start >= note.length) --note.end;
        while (timeOf(note.end) - note.start < note.length) ++note.end;
        note.end = std::min(note.end, loop_);  // the tune's notes all end inside the loop
        longest_ = std::max(longest_, note.end - note.first);
        const double turn = kTwoPi * note.frequency / rate_;
        note.cosTurn = std::cos(turn);
        note.sinTurn = std::sin(turn);
        note.fade = std::exp(-1.0 / (kVoices[note.voice].decay * rate_));
    }
}

float Music::sampleAt(int64_t n) const {
    n %= loop_;
    if (n < 0) n += loop_;
    const double t = static_cast<double>(n) / rate_;
    double sum = 0;
    // Notes last at most two beats, so only those that began shortly before can sound.
    auto it = std::lower_bound(notes_.begin(), notes_.end(), t - 2.5 * kBeat,
                               [](const Note& a, double v) { return a.start < v; });
    for (; it != notes_.end() && it->start <= t; ++it) {
        const double local = t - it->start;
        if (local >= it->length) continue;
        const double phase = kTwoPi * it->frequency * local;
        const VoiceShape& v = kVoices[it->voice];
        double w = v.harmonic[0] * std::sin(phase);
        if (v.harmonic[1] != 0) w += v.harmonic[1] * std::sin(2 * phase);
        if (v.harmonic[2] != 0) w += v.harmonic[2] * std::sin(3 * phase);
        sum += it->level * envelope(local, it->length, kAttack, kRelease, v.decay) * w;
    }
    return static_cast<float>(sum * kMusicScale);
}

namespace {

// One note's oscillator and envelope, stepped a sample at a time.
struct NoteState {
    double c, s, ct, st;  // the wave as a turning pointer (cos, sin) and its turn a sample
    double h1, h2, h3;    // the harmonics' weights, h2 doubled (2 sin cos is the second)
    double attack, attackStep, release, releaseStep, decay, fade;

    void step() {
        const double nc = c * ct - s * st;
        s = s * ct + c * st;
        c = nc;
        attack += attackStep;
        release -= releaseStep;
        decay *= fade;
    }
    // Adds `frames` samples to `sum`, with as many harmonics as the voice has:
    // the terms left out are zero, so the sum is the same to the last bit.
    template <int kHarmonics>
    void add(int frames, double* sum) {
        for (int i = 0; i < frames; ++i) {
            double w = h1;
            if constexpr (kHarmonics >= 2) w += h2 * c;
            if constexpr (kHarmonics >= 3) w += h3 * (3 - 4 * s * s);
            sum[i] += decay * std::min(1.0, attack) * std::clamp(release, 0.0, 1.0) * (s * w);
            step();
        }
    }
};

}  // namespace

void Music::addNote(const Note& note, int64_t seed, int64_t from, int frames, double* sum) const {
    const VoiceShape& v = kVoices[note.voice];
    const double local = static_cast<double>(seed) / rate_ - note.start;
    // One small rotation a sample; the second and third harmonics come from
    // the pointer by the double- and triple-angle rules. The envelope's parts
    // are stepped too: the attack and release ramps by adding, the decay by a
    // constant factor.
    const double phase = kTwoPi * note.frequency * local;
    NoteState n{std::cos(phase), std::sin(phase), note.cosTurn, note.sinTurn,
                v.harmonic[0], 2 * v.harmonic[1], v.harmonic[2],
                local / kAttack, 1.0 / (kAttack * rate_), (note.length - local) / kRelease, 1.0 / (kRelease * rate_),
                note.level * std::exp(-local / v.decay), note.fade};
    for (int64_t i = seed; i < from; ++i) n.step();
    if (v.harmonic[2] != 0)
        n.add<3>(frames, sum);
    else if (v.harmonic[1] != 0)
        n.add<2>(frames, sum);
    else
        n.add<1>(frames, sum);
}

void Music::render(int64_t from, float* out, int frames) const {
    int64_t n = from % loop_;
    if (n < 0) n += loop_;
    double sum[kBlock];
    while (frames > 0) {
        // Worked out block by block of a fixed grid, each note's oscillator
        // started afresh at the block's start (or the note's): so a sample
        // is the same to the last bit however it is asked for.
        const int64_t grid = n - n % kBlock;
        const int64_t end = std::min({n + frames, grid + kBlock, loop_});
        const int count = static_cast<int>(end - n);
        std::fill(sum, sum + count, 0.0);
        // Looked up once a block: the notes that began at most the longest note before it.
        auto it = std::lower_bound(notes_.begin(), notes_.end(), grid - longest_,
                                   [](const Note& a, int64_t v) { return a.first < v; });
        for (; it != notes_.end() && it->first < end; ++it) {
            const int64_t a = std::max(n, it->first), b = std::min(end, it->end);
            if (a < b) addNote(*it, std::max(grid, it->first), a, static_cast<int>(b - a), sum + (a - n));
        }
        for (int i = 0; i < count; ++i) out[i] = static_cast<float>(sum[i] * kMusicScale);
        out += count;
        frames -= count;
        n = end == loop_ ? 0 : end;
    }
}

}  // namespace sound
