#pragma once
// The shared random source of a session. Every random choice of the game draws
// from it, so a seed replays a session exactly. The generator is our own (PCG32), so the
// same seed gives the same draws on every compiler and platform.
#include <cstdint>

namespace eng {

class Pcg32 {
public:
    explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    // Whole number in [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    // Float in [lo, hi], both ends reachable.
    float rangeF(float lo, float hi);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

class Random {
public:
    explicit Random(uint64_t seed = 12345) : gen_(seed) {}
    void seed(uint64_t seed);
    // Integer range: the upper bound is never drawn.
    int range(int minInclusive, int maxExclusive);
    // Float range: both bounds can be drawn.
    float range(float minInclusive, float maxInclusive);
    uint32_t next();
    uint64_t draws() const { return draws_; }  // how many draws since the last seed, for tests

private:
    Pcg32 gen_;
    uint64_t draws_ = 0;
};

}  // namespace eng
