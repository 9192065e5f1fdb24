#pragma once
// Renders the mixer in step with simulated time, for headless runs and tests: each
// simulated frame renders the samples that bring the audio clock level with the
// simulated unscaled time, into a capture buffer and/or a WAV file. Never opens a device.
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/wav_writer.hpp"

#include <string>
#include <vector>

namespace sf {

class OfflineAudioBackend {
public:
    // Drives `mixer`; with `capture` the rendered samples are kept in memory.
    explicit OfflineAudioBackend(AudioMixer& mixer, bool capture = false);

    // Also streams everything rendered from now on into a WAV file; false if it cannot.
    bool recordTo(const std::string& wavPath);
    // Finishes the WAV file, if one is open.
    void finish();

    // Advances simulated time by `seconds` and renders up to it (exactly, with no drift).
    void advance(double seconds);
    // Renders exactly `frames` frames; simulated time moves up to the clock.
    void renderFrames(std::int64_t frames);

    // Interleaved stereo samples rendered while capturing.
    const std::vector<float>& captured() const { return captured_; }

private:
    void render(std::int64_t frames);

    AudioMixer& mixer_;
    bool capture_;
    double simulated_ = 0;
    std::vector<float> block_;
    std::vector<float> captured_;
    WavWriter wav_;
};

} // namespace sf
