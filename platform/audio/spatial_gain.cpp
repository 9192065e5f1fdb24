#include "platform/audio/spatial_gain.hpp"

#include <algorithm>

namespace sf {

StereoGain SpatialGain::compute(const SourceSettings& s, const ListenerState& l) {
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    float pan = std::clamp(s.pan, -1.0f, 1.0f);
    float gain = 1;
    if (blend > 0) {
        // Into the listener's frame: +X is the listener's right.
        const glm::vec3 rel = glm::inverse(l.rotation) * (s.position - l.position);
        const float d = glm::length(rel);
        const float minD = std::max(s.minDistance, 1e-3f);
        const float maxD = std::max(s.maxDistance, minD);
        // Inverse-distance roll-off, as a point source in air sounds.
        const float atten = minD / std::clamp(d, minD, maxD);
        const float pan3d = d > 1e-4f ? std::clamp(rel.x / d, -1.0f, 1.0f) : 0.0f;
        pan += (pan3d - pan) * blend;
        gain += (atten - gain) * blend;
    }
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

} // namespace sf
