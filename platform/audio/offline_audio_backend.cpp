/*
 * Drives the mixer from simulated time instead of a device, rendering in small blocks that go to
 * the capture buffer and the WAV writer.
 */
#include "platform/audio/offline_audio_backend.hpp"

#include <algorithm>
#include <cmath>

namespace sf {

namespace {
constexpr int kBlockFrames = 256;
}

OfflineAudioBackend::OfflineAudioBackend(AudioMixer& mixer, bool capture)
    : mixer_(mixer), capture_(capture), block_(2 * kBlockFrames) {
    // Starts level with a mixer that may already have rendered, so the first advance() covers only
    // its own time.
    simulated_ = mixer_.clock();
}

bool OfflineAudioBackend::recordTo(const std::string& wavPath) { return wav_.open(wavPath, mixer_.sampleRate(), 2); }

void OfflineAudioBackend::finish() { wav_.close(); }

void OfflineAudioBackend::advance(double seconds) {
    simulated_ += seconds;
    // Rounding the target, not each step, keeps the clock from drifting off time.
    const auto target = static_cast<std::int64_t>(std::llround(simulated_ * mixer_.sampleRate()));
    // Zero or negative when the clock is already there; render() then does nothing.
    render(target - mixer_.samplesRendered());
}

void OfflineAudioBackend::renderFrames(std::int64_t frames) {
    render(frames);
    // Without this, the next advance() would count these frames against its own time.
    simulated_ = std::max(simulated_, mixer_.clock());
}

void OfflineAudioBackend::render(std::int64_t frames) {
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(frames, kBlockFrames));
        mixer_.render(block_.data(), n);
        if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.begin() + 2 * n);
        wav_.write(block_.data(), n);
        frames -= n;
    }
}

} // namespace sf
