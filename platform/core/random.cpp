/*
 * Implements a seeded generator whose other draws all derive from next(), so the order of calls
 * decides what each caller gets.
 */
#include "platform/core/random.hpp"

namespace sf {

void Random::reseed(uint64_t seed) {
    state_ = seed;
    // Steps past the raw seed; a small one such as 1 would otherwise yield 0 first.
    next();
}

uint32_t Random::next() {
    // PCG32 (XSH RR): small, fast and well distributed.
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when rot is 0, since shifting by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
    return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the span of two ints can overflow int.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<int64_t>(min) + next() % span);
}

} // namespace sf
