#pragma once
// A mixer rendered offline into memory, and helpers to read what came out.
#include "platform/audio/pcm_clip.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/offline_audio_backend.hpp"

#include <cmath>
#include <vector>

namespace sf::test {

constexpr int kRate = 48000;

// A mono clip holding `value` for `seconds`.
inline PcmClip constantClip(float value, double seconds, int rate = kRate) {
    return PcmClip("constant", rate, 1, std::vector<float>(static_cast<size_t>(std::lround(seconds * rate)), value));
}

// Frames (of one channel) where sound starts after silence.
inline std::vector<long> onsets(const std::vector<float>& stereo, int channel = 0) {
    std::vector<long> found;
    bool quiet = true;
    for (size_t i = 0; i * 2 < stereo.size(); ++i) {
        const bool loud = std::abs(stereo[2 * i + static_cast<size_t>(channel)]) > 1e-6f;
        if (loud && quiet) found.push_back(static_cast<long>(i));
        quiet = !loud;
    }
    return found;
}

// How many frames carry sound on either channel.
inline long audibleFrames(const std::vector<float>& stereo) {
    long n = 0;
    for (size_t i = 0; i * 2 < stereo.size(); ++i)
        if (std::abs(stereo[2 * i]) > 1e-6f || std::abs(stereo[2 * i + 1]) > 1e-6f) ++n;
    return n;
}

struct OfflineMixer {
    AudioMixer mixer{kRate};
    OfflineAudioBackend backend{mixer, true};
    const std::vector<float>& out() const { return backend.captured(); }
    // Runs simulated frames of 1/60 s for `seconds`.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) backend.advance(1.0 / 60);
    }
    float left(double t) const { return out()[2 * static_cast<size_t>(std::lround(t * kRate))]; }
    float right(double t) const { return out()[2 * static_cast<size_t>(std::lround(t * kRate)) + 1]; }
};

} // namespace sf::test
