#pragma once
// Particles of a playing ParticleSystem, worked out from its play time alone: every
// particle's birth, direction and age follow from the system's settings and a hash of
// its index, so the same game time gives the same particles on every run and nothing is
// kept between frames. Particles fly in a 25-degree cone around the emitter's forward
// axis from its current position and fade out over their lifetime.
#include <cstdint>
#include <vector>

#include "platform/render/frame.hpp"

namespace sf {

class ParticleSystem;

class ParticleSimulator {
public:
    static constexpr int maxParticlesPerSystem = 512;

    // Appends the system's living particles at game time `now`; returns how many.
    static int append(const ParticleSystem& system, double now, SpriteId sprite, std::vector<ParticleDesc>& out);

private:
    static void emit(const ParticleSystem& system, std::uint64_t seed, std::uint32_t index, float age,
                     SpriteId sprite, std::vector<ParticleDesc>& out);
};

} // namespace sf
