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

class FlashSprites;
class ParticleSystem;

// The sprites a muzzle flash is drawn with.
struct FlashSpriteIds {
    SpriteId core = 0, arm = 0, glow = 0;
};

class ParticleSimulator {
public:
    static constexpr int maxParticlesPerSystem = 512;

    // Appends the system's living particles at game time `now`; returns how many.
    static int append(const ParticleSystem& system, double now, SpriteId sprite, std::vector<ParticleDesc>& out);
    // Appends the additive sprites of a muzzle flash at `strength` (0..1, nothing at 0) in
    // `color`; returns how many.
    static int appendFlash(const FlashSprites& flash, float strength, glm::vec3 color, const FlashSpriteIds& sprites,
                           std::vector<ParticleDesc>& out);

private:
    static void emit(const ParticleSystem& system, std::uint64_t seed, std::uint32_t index, float age,
                     SpriteId sprite, std::vector<ParticleDesc>& out);
};

} // namespace sf
