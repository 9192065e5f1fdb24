#pragma once
// One sounding clip inside the mixer: a source's main voice or one of its one-shots.
#include "platform/audio/audio_types.hpp"
#include "platform/audio/spatial_gain.hpp"

#include <cstdint>

namespace sf {

class PcmClip;

class AudioVoice {
public:
    bool active = false;
    bool main = false;           // the source's played clip, as opposed to a one-shot
    int source = -1;
    std::uint32_t sequence = 0;  // play number of a main voice
    const PcmClip* clip = nullptr;
    float volumeScale = 1;
    double position = 0;         // in clip frames
    std::int64_t startSample = 0;  // device sample of the first audible frame
    StereoGain applied;            // gains at the end of the last block
    bool fresh = true;             // no block mixed yet: start at the target gains

    // Adds this voice to `frames` interleaved stereo frames starting at device sample
    // `blockStart`, gliding from the last block's gains to `gain` so level changes do
    // not click; returns false once the clip has run out (the voice is then idle).
    bool mix(float* out, int frames, std::int64_t blockStart, int deviceRate, const SourceSettings& s,
             StereoGain gain);
};

} // namespace sf
