#pragma once
// PCM sound data: float samples, mono or stereo interleaved, at any rate. The mixer
// resamples on the fly from the clip's rate to the device rate (and for pitch).
#include <string>
#include <vector>

namespace sf {

class PcmClip {
public:
    PcmClip() = default;
    // Wraps interleaved samples; `channels` is 1 or 2.
    PcmClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // The clip's name (a sound recipe name for synthesised clips).
    const std::string& name() const { return name_; }
    // Samples per second per channel.
    int sampleRate() const { return sampleRate_; }
    // 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    int frames() const { return static_cast<int>(samples_.size()) / channels_; }
    // Duration in seconds at pitch 1.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    // Interleaved samples.
    const std::vector<float>& samples() const { return samples_; }

    // A copy at another rate, linearly interpolated, so mixing needs no rate change.
    PcmClip resampled(int sampleRate) const;

private:
    std::string name_;
    int sampleRate_ = 48000;
    int channels_ = 1;
    std::vector<float> samples_;
};

} // namespace sf
