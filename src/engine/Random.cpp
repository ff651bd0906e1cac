/*
 * Implements the PCG32 generator and the session source around it, which counts one draw per call
 * however many raw numbers that call uses.
 */
#include "engine/Random.h"

namespace eng {

void Pcg32::reseed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed ^ 0x9e3779b97f4a7c15ULL;
    next();
}

uint32_t Pcg32::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Pcg32::range(int lo, int hi) {
    if (hi <= lo) return lo;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    // Rejection sampling keeps every value equally likely.
    uint32_t threshold = (0u - span) % span;
    for (;;) {
        uint32_t r = next();
        // With a span of 10 the threshold is 6: draws 0 to 5 are rejected, leaving a multiple of
        // ten.
        if (r >= threshold) return static_cast<int>(lo + static_cast<int64_t>(r % span));
    }
}

float Pcg32::rangeF(float lo, float hi) {
    double u = static_cast<double>(next()) / 4294967295.0;
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

void Random::seed(uint64_t seed) {
    gen_.reseed(seed);
    draws_ = 0;
}
int Random::range(int lo, int hi) {
    ++draws_;
    return gen_.range(lo, hi);
}
float Random::range(float lo, float hi) {
    ++draws_;
    return gen_.rangeF(lo, hi);
}
uint32_t Random::next() {
    ++draws_;
    return gen_.next();
}

}  // namespace eng
