/*
 * Turns a requested displacement into a capsule move through the physics world and writes the
 * resulting position back to the object. Grounded state and ground normal are handed to the mover
 * and stored again, so one move continues from the last. Velocity comes from the distance really
 * covered, not the distance asked for.
 */
#include "platform/physics/scene/character_controller.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/physics/scene/scene_physics.hpp"

namespace sf {

CharacterSettings CharacterController::settings() const {
    const Vec3 s = glm::abs(gameObject().lossyScale());
    CharacterSettings out;
    // The wider horizontal scale wins: radius 0.5 at scale (2, 1, 3) gives 1.5.
    out.radius = radius * std::max(s.x, s.z);
    out.height = height * s.y;
    out.stepHeight = stepOffset;
    out.slopeLimit = slopeLimit;
    out.skinWidth = skinWidth;
    return out;
}

Vec3 CharacterController::localHalfExtents() const { return {radius, std::max(radius, height * 0.5f), radius}; }

std::uint32_t CharacterController::Move(Vec3 displacement) {
    GameObject& o = gameObject();
    const Vec3 start = o.position();
    auto* physics = engine().service<ScenePhysics>();
    const ColliderId self = physics ? physics->colliderId(*this) : ColliderId{};
    std::uint32_t flags = 0;
    if (!self) {
        // Not in a world (disabled, or no physics module): nothing to run into.
        o.setPosition(start + displacement);
    } else {
        PhysicsWorld& world = physics->world();
        // The mover works on the capsule's centre, so this scaled, then rotated offset is added
        // before the move and subtracted afterwards.
        const Vec3 offset = o.rotation() * (center * o.lossyScale());
        CharacterState state;
        state.position = start + offset;
        state.grounded = grounded_;
        state.groundNormal = groundNormal_;
        state.self = self;
        const std::uint32_t hits =
            CharacterMover(world).move(state, displacement, settings(), world.collisionMask(world.layer(self)));
        grounded_ = state.grounded;
        groundNormal_ = state.groundNormal;
        if (hits & kCharacterHitBelow) flags |= CollidedBelow;
        if (hits & kCharacterHitSides) flags |= CollidedSides;
        if (hits & kCharacterHitAbove) flags |= CollidedAbove;
        o.setPosition(state.position - offset);
        // Later moves and queries in this step see the capsule where it now is.
        physics->syncPose(*this);
    }
    const float dt = time().deltaTime;
    // A zero time step gives zero velocity instead of dividing by it.
    velocity_ = dt > 0 ? (o.position() - start) / dt : Vec3(0);
    return flags;
}

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("center", &Collider::center);
}

} // namespace sf
