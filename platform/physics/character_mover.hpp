#pragma once
// Capsule movement for the player and enemies, in the manner of a pmove: the caller hands in the
// character's state and the displacement wanted for this step, the mover sweeps the capsule
// through the world (sliding along what it hits, stepping up low ledges, refusing steep slopes)
// and hands back where it ended and what it touched. A capsule that starts inside a solid is first
// pushed out of it. No forces, no gravity: the motor on top
// decides the displacement; the mover only resolves it against the world.
#include <cstdint>

#include "platform/physics/physics_world.hpp"

namespace sf {

struct CharacterSettings {
    float radius = 0.4f;
    // Full height of the capsule, caps included.
    float height = 1.8f;
    // Ledges up to this height are climbed while walking on the ground.
    float stepHeight = 0.3f;
    // Steepest walkable ground, in degrees from horizontal; steeper surfaces act as walls.
    float slopeLimit = 45.0f;
    // Gap kept between the capsule and whatever it rests against.
    float skinWidth = 0.02f;
};

struct CharacterState {
    // Centre of the capsule.
    glm::vec3 position{0.0f};
    bool grounded = false;
    glm::vec3 groundNormal{0.0f, 1.0f, 0.0f};
    // The character's own collider; sweeps never hit it.
    ColliderId self{};
};

// What a move touched; combine with bitwise or.
enum CharacterHit : std::uint32_t {
    kCharacterHitNone = 0,
    kCharacterHitBelow = 1u << 0,
    kCharacterHitSides = 1u << 1,
    kCharacterHitAbove = 1u << 2,
};

class CharacterMover {
public:
    explicit CharacterMover(const PhysicsWorld& world) : world_(world) {}

    // Moves the capsule by `displacement` against colliders on `mask` (triggers never block),
    // updates position, grounded and ground normal, and returns the CharacterHit flags.
    // The character's own collider is not moved; the caller sets its pose afterwards.
    std::uint32_t move(CharacterState& state, glm::vec3 displacement, const CharacterSettings& settings,
                       std::uint32_t mask) const;

private:
    struct Sweep {
        bool hit = false;
        float distance = 0.0f;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
    };
    Sweep sweep(const CharacterState& state, const CharacterSettings& settings, glm::vec3 from, glm::vec3 direction,
                float distance, std::uint32_t mask) const;
    // Pushes the capsule at `position` out of whatever solid it overlaps (a door closing on it).
    glm::vec3 depenetrate(const CharacterState& state, const CharacterSettings& settings, glm::vec3 position,
                          std::uint32_t mask) const;
    // Whether the capsule at `position` can stand on what the sweep touched, no higher than `highestFoot`.
    bool standsOn(const CharacterState& state, const CharacterSettings& settings, const Sweep& hit,
                  glm::vec3 position, float highestFoot, std::uint32_t mask) const;
    std::uint32_t slide(const CharacterState& state, const CharacterSettings& settings, glm::vec3& position,
                        glm::vec3 displacement, std::uint32_t mask) const;

    const PhysicsWorld& world_;
};

} // namespace sf
