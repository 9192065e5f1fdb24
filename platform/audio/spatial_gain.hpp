#pragma once
// Left and right gains of a source for the listener: the 2D pan and the positioned
// (3D) attenuation and pan, mixed by the spatial blend.
#include "platform/audio/audio_types.hpp"

namespace sf {

struct StereoGain {
    float left = 1, right = 1;
};

class SpatialGain {
public:
    // Gains for `s` heard by `l`, before source volume and master volume. Pan is a
    // balance: centre keeps both channels at full gain.
    static StereoGain compute(const SourceSettings& s, const ListenerState& l);
};

} // namespace sf
