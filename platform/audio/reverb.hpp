#pragma once
// A small stereo reverb for the effects bus: per channel four damped feedback combs in
// parallel and two all-passes in series (the right channel's delays a little longer, so
// the tail is wide). Buffers are sized at construction; processing allocates nothing.
#include <vector>

#include "platform/audio/audio_types.hpp"

namespace sf {

class Reverb {
public:
    explicit Reverb(int sampleRate);
    // Takes new settings; a change of room or damping applies from the next sample.
    void set(const ReverbSettings& s) { settings_ = s; }
    // Adds the tail of `in` (interleaved stereo, scaled by `inGain`) to `out`. The wet level
    // moves over about 10 ms, so a change of space fades instead of clicking.
    void process(const float* in, float inGain, float* out, int frames);
    // Whether anything still rings in the buffers.
    bool ringing() const { return level_ > 1e-7f; }

private:
    struct Comb {
        std::vector<float> buffer;
        size_t at = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t at = 0;
    };
    Comb combs_[2][4];
    AllPass passes_[2][2];
    ReverbSettings settings_;
    float wet_ = 0;  // follows settings_.wet smoothly
    float level_ = 0;
};

} // namespace sf
