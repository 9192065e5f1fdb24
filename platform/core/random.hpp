#pragma once
// The game's one random generator, seeded per run so a headless run repeats exactly.
// Its sequence depends only on the seed (no std distributions, whose output differs
// between standard libraries).
#include <cstdint>

namespace sf {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();                       // raw 32 bits
    float value();                         // in [0, 1], both ends included
    float range(float min, float max);     // in [min, max], both ends included
    int range(int min, int maxExclusive);  // in [min, maxExclusive); min when the range is empty

private:
    uint64_t state_ = 0;
};

} // namespace sf
