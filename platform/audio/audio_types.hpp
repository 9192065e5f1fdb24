#pragma once
// Plain settings shared by the game-side mixer interface and the audio thread.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/audio_bus.hpp"

namespace sf {

// Kept for the scene binding (how source velocity is taken); the mixer has no Doppler.
enum class VelocityUpdate { Auto, Fixed, Dynamic };

// The space the listener is in: how much of the effects bus comes back as a reverb tail
// (wet 0 = none), how long it rings (roomSize 0..1) and how dull it gets (damping 0..1).
struct ReverbSettings {
    float wet = 0;
    float roomSize = 0.5f;
    float damping = 0.5f;
    bool operator==(const ReverbSettings&) const = default;
};

// What a sound source sets for every voice it plays.
struct SourceSettings {
    float volume = 1;
    float pitch = 1;         // resampling factor; 2 plays twice as fast and an octave up, 0 holds
    float pan = 0;           // -1 left .. 1 right, for the 2D part
    float spatialBlend = 0;  // 0 = 2D, 1 = fully positioned
    bool loop = false;       // applies to the main voice only, never to one-shots
    VelocityUpdate velocityUpdate = VelocityUpdate::Auto;
    glm::vec3 position{0};
    float minDistance = 1;   // full volume up to here
    float maxDistance = 500; // attenuation stops falling here
    AudioBus bus = AudioBus::Effects;
};

// The ears: where they are, which way they face, the master and bus volumes and the space.
struct ListenerState {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float volume = 1;
    float busVolume[audioBusCount] = {1, 1, 1};
    ReverbSettings reverb;
};

} // namespace sf
