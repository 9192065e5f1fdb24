#pragma once
// The physics world: collision objects, rigid bodies, layer filtering, queries and trigger
// volumes on top of Bullet. Scene components bind to it through handles; every collision object
// carries an opaque user pointer that hits and lookups hand back.
//
// Disabled objects are taken out of the world: they collide with nothing, no query sees them,
// they neither fire nor feel trigger events and bodies do not move.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/physics_types.hpp"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace sf {

class PhysicsWorldState;
struct ColliderRecord;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances the simulation by one fixed step of `stepSeconds()` and refreshes trigger events.
    void step();
    // The fixed step length passed to Bullet (kPhysicsStep unless changed).
    float stepSeconds() const;
    void setStepSeconds(float seconds);
    void setGravity(glm::vec3 gravity);
    glm::vec3 gravity() const;

    // Enter/stay/leave events of the last step, ordered by trigger id then other id; leaves
    // caused by disabling or removing objects between steps come first.
    const std::vector<TriggerEvent>& triggerEvents() const;

    // --- Layers ---------------------------------------------------------------------------
    // Sets whether layers a and b collide (symmetric). All pairs collide by default.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // The layers that `layer` collides with, as a mask.
    std::uint32_t collisionMask(int layer) const;

    // --- Collision objects -----------------------------------------------------------------
    // Creates a collider that belongs to no body (static, or moved by setPose).
    ColliderId addCollider(const ColliderDesc& desc);
    // Creates a rigid body whose single collider is `collider`.
    BodyId addBody(const ColliderDesc& collider, const BodyDesc& body);
    // Removes a collider (and its body); trigger pairs it was part of report Leave.
    void remove(ColliderId id);
    // Objects join the broadphase's tree when it is next used (a query, a step), many in one
    // pass; this puts those waiting in now, so a scene that just came in is complete before
    // its first step.
    void settle();
    // True while the handle names a live object.
    bool contains(ColliderId id) const;

    void setEnabled(ColliderId id, bool enabled);
    bool enabled(ColliderId id) const;
    // Switches between trigger and solid; a new trigger reports Enter for what is already inside.
    void setTrigger(ColliderId id, bool trigger);
    bool isTrigger(ColliderId id) const;
    void setLayer(ColliderId id, int layer);
    int layer(ColliderId id) const;
    void* user(ColliderId id) const;
    void setUser(ColliderId id, void* user);
    // The body the collider belongs to, or none.
    BodyId bodyOf(ColliderId id) const;
    ColliderId colliderOf(BodyId id) const { return ColliderId{id.value}; }
    // World-space bounds of the collider's shape at its current pose.
    Aabb worldAabb(ColliderId id) const;
    // Pose of the scene object (the shape sits at pose * center).
    Pose pose(ColliderId id) const;
    // Moves the object; a kinematic body travels there during the next step (pushing bodies),
    // anything else jumps.
    void setPose(ColliderId id, const Pose& pose);
    // Jumps there without sweeping and without interpolating from the old pose.
    void teleport(ColliderId id, const Pose& pose);
    // Stops or restores collisions between two objects (triggers between them too).
    void ignoreCollision(ColliderId a, ColliderId b, bool ignore = true);

    // --- Rigid bodies ----------------------------------------------------------------------
    Pose pose(BodyId id) const { return pose(colliderOf(id)); }
    // Blend of the poses before and after the last step; alpha 0 gives the earlier one.
    Pose interpolatedPose(BodyId id, float alpha) const;
    void setKinematic(BodyId id, bool kinematic);
    bool isKinematic(BodyId id) const;
    void setUseGravity(BodyId id, bool useGravity);
    bool usesGravity(BodyId id) const;
    void setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    void setVelocity(BodyId id, glm::vec3 velocity);
    glm::vec3 velocity(BodyId id) const;
    void setAngularVelocity(BodyId id, glm::vec3 radiansPerSecond);
    glm::vec3 angularVelocity(BodyId id) const;
    void setMaxAngularVelocity(BodyId id, float radiansPerSecond);
    float maxAngularVelocity(BodyId id) const;
    // Force acting during the next step only, at the centre of mass or at a world point.
    void addForce(BodyId id, glm::vec3 force);
    void addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint);
    // Instant change of momentum, at the centre of mass or at a world point.
    void addImpulse(BodyId id, glm::vec3 impulse);
    void addImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint);
    // Torque for the next step, in world axes or in the body's own axes.
    void addTorque(BodyId id, glm::vec3 torque);
    void addRelativeTorque(BodyId id, glm::vec3 localTorque);
    void setAllowSleep(BodyId id, bool allow);
    bool isSleeping(BodyId id) const;
    void wakeUp(BodyId id);

    // --- Queries (see docs/physics.md for the trigger policy) -------------------------------
    // Whether queries report trigger colliders; true by default.
    void setQueriesHitTriggers(bool hit);
    bool queriesHitTriggers() const;
    // Closest hit of a ray along `direction` (any length) up to `maxDistance`.
    bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                 WorldHit& hit, ColliderId ignore = {}) const;
    // Every collider the ray crosses (its closest hit each), sorted by distance; returns the count.
    int raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                   std::vector<WorldHit>& hits, ColliderId ignore = {}) const;
    // Closest hit of a sphere swept along `direction`.
    bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                    std::uint32_t mask, WorldHit& hit, ColliderId ignore = {}) const;
    // Whether anything lies on the segment from `from` to `to`; fills `closest` when given.
    bool lineTest(glm::vec3 from, glm::vec3 to, std::uint32_t mask, WorldHit* closest = nullptr,
                  ColliderId ignore = {}) const;

    // --- Access for the character mover, benchmarks and debugging ---------------------------
    btDiscreteDynamicsWorld& bullet();
    const btDiscreteDynamicsWorld& bullet() const;
    // The Bullet object of a live collider, or null.
    const btCollisionObject* bulletObject(ColliderId id) const;
    // Fills a hit from a Bullet result (used by queries outside this class).
    void describeHit(const btCollisionObject* object, glm::vec3 point, glm::vec3 normal,
                     float distance, WorldHit& hit) const;

private:
    // A record for a new collision object, not yet in the world.
    std::unique_ptr<ColliderRecord> newRecord(const ColliderDesc& desc) const;
    std::unique_ptr<PhysicsWorldState> state_;
};

} // namespace sf
