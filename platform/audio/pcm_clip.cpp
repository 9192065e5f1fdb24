/*
 * Holds interleaved samples in whole frames and can produce a linearly interpolated copy at
 * another rate.
 */
#include "platform/audio/pcm_clip.hpp"

#include <cmath>

namespace sf {

// Any channel count other than 2 is treated as mono.
PcmClip::PcmClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)) {
    // Drops an incomplete last frame: 5 stereo samples become 4.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

PcmClip PcmClip::resampled(int sampleRate) const {
    // An empty clip leaves here too, as the length formula below needs at least one frame.
    if (sampleRate == sampleRate_ || frames() == 0) return PcmClip(name_, sampleRate, channels_, samples_);
    const double step = static_cast<double>(sampleRate_) / sampleRate;
    const int inFrames = frames();
    // The last output position never passes the last input frame: 101 frames from 24000 to 48000
    // Hz give step 0.5 and 201 frames.
    const int outFrames = static_cast<int>(std::floor((inFrames - 1) / step)) + 1;
    std::vector<float> out(static_cast<size_t>(outFrames * channels_));
    for (int i = 0; i < outFrames; ++i) {
        const double pos = i * step;
        const int a = static_cast<int>(pos);
        const int b = a + 1 < inFrames ? a + 1 : a;
        const float f = static_cast<float>(pos - a);
        for (int c = 0; c < channels_; ++c) {
            const float sa = samples_[static_cast<size_t>(a * channels_ + c)];
            const float sb = samples_[static_cast<size_t>(b * channels_ + c)];
            out[static_cast<size_t>(i * channels_ + c)] = sa + (sb - sa) * f;
        }
    }
    return PcmClip(name_, sampleRate, channels_, std::move(out));
}

} // namespace sf
