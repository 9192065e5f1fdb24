#pragma once
// A character's body in the world: a kinematic capsule that moves only when told to, resolving
// each move against the solid colliders its layer collides with (sliding along walls, stepping
// up low ledges, refusing steep slopes). The player's and enemies' motors stand on it. Trigger
// volumes see it like any kinematic body.
#include <cstdint>

#include "platform/core/physics_models.hpp"
#include "platform/physics/character_mover.hpp"

namespace sf {

class CharacterController : public Collider {
    SF_COMPONENT(CharacterController)
public:
    // Capsule radius and full height (caps included), scaled by the object's world scale.
    float radius = 0.5f, height = 2;
    // Ledges up to this height are climbed while walking on the ground.
    float stepOffset = 0.3f;
    // Steepest walkable ground in degrees; steeper surfaces act as walls.
    float slopeLimit = 45;
    // Gap kept between the capsule and what it rests against.
    float skinWidth = 0.08f;

    // Flags returned by Move.
    static constexpr std::uint32_t CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4;

    // Moves the object by `displacement` as far as the world allows; returns Collided* flags.
    std::uint32_t Move(Vec3 displacement);
    // Whether the last move ended standing on walkable ground.
    bool isGrounded() const { return grounded_; }
    // How far the last move went, per second of that frame or step.
    Vec3 velocity() const { return velocity_; }
    // The capsule's dimensions for the mover, with the object's scale applied.
    CharacterSettings settings() const;
    Vec3 localHalfExtents() const override;
    static void describe(TypeBuilder<CharacterController>& t);

private:
    bool grounded_ = false;
    Vec3 groundNormal_{0, 1, 0};
    Vec3 velocity_{0};
};

} // namespace sf
