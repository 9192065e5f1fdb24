#pragma once
// The running scene's physics: keeps one PhysicsWorld in step with the scene's collider and
// rigid-body components, steps it after every fixedUpdate pass, delivers trigger events to the
// components and answers the game's queries (the PhysicsBackend service).
//
// How components map to the world (details in docs/physics.md, "Scene binding"):
// - Every enabled collider is one world object whose user pointer is the Collider. The first
//   collider on a Rigidbody's own object carries the body (dynamic or kinematic as the
//   Rigidbody says). Every other collider of that body (more colliders on its object, colliders
//   on descendants) is a kinematic follower that moves with its own object and ignores the
//   body's other colliders. A collider without a Rigidbody is static and follows its object.
// - A CharacterController is always a kinematic capsule body of its own.
// - Angular velocities are radians per second (the physics convention); angles elsewhere in
//   the game are degrees.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/physics/physics_world.hpp"

namespace sf {

class CharacterController;

class ScenePhysics final : public EngineModule, public PhysicsBackend {
public:
    // Provides itself as the PhysicsBackend (and ScenePhysics) service and joins the frame;
    // reads the layer matrix from content/physics.json when there is one.
    explicit ScenePhysics(Engine& engine);
    // Withdraws the services and leaves the frame.
    ~ScenePhysics() override;
    ScenePhysics(const ScenePhysics&) = delete;
    ScenePhysics& operator=(const ScenePhysics&) = delete;

    // The world, for the character controller, tests and debugging.
    PhysicsWorld& world() { return world_; }
    const PhysicsWorld& world() const { return world_; }
    // The world handle of an enabled collider, or none.
    ColliderId colliderId(const Collider& collider) const;
    // Copies the collider's scene pose into the world now (a character that just moved).
    void syncPose(const Collider& collider);
    // The body's pose blended between the last two steps by the time since the last step.
    Pose interpolatedPose(const Rigidbody& body) const;

    // --- EngineModule
    void physicsStep(Engine&) override;
    // Last call before the frame's destruction: colliders taken out earlier and now being
    // destroyed hear their Leaves while they still exist.
    void render(Engine&) override;
    // A new scene's colliders join the broadphase together, now rather than at its first step.
    void sceneActivated(Engine&) override;

    // --- PhysicsBackend: component hooks
    void colliderEnabled(Collider&) override;
    void colliderDisabled(Collider&) override;
    void colliderDestroyed(Collider&) override;
    void colliderChanged(Collider&) override;
    void rigidbodyEnabled(Rigidbody&) override;
    void rigidbodyDisabled(Rigidbody&) override;
    void rigidbodyChanged(Rigidbody&) override;

    // --- PhysicsBackend: queries
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t mask) override;
    void raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                    uint32_t mask) override;
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                    uint32_t mask) override;
    bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, uint32_t mask) override;
    void ignoreCollision(Collider& a, Collider& b, bool ignore) override;
    Bounds bounds(const Collider&) override;

    // --- PhysicsBackend: rigid bodies
    Vec3 velocity(const Rigidbody&) override;
    void setVelocity(Rigidbody&, Vec3) override;
    Vec3 angularVelocity(const Rigidbody&) override;
    void setAngularVelocity(Rigidbody&, Vec3 radiansPerSecond) override;
    void addForce(Rigidbody&, Vec3 force, ForceMode mode) override;
    void addForceAtPosition(Rigidbody&, Vec3 force, Vec3 position, ForceMode mode) override;
    void addRelativeTorque(Rigidbody&, Vec3 torque, ForceMode mode) override;

private:
    enum class Kind : std::uint8_t { Static, Body, Follower, Character };
    struct Entry {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        std::uint64_t objectId = 0;   // to recognise the collider again before a late Leave
        Rigidbody* rigidbody = nullptr; // the attached body reported by hits
        Kind kind = Kind::Static;
        Pose synced{};                // the scene pose last exchanged with the world
        Vec3 scale{1};
        Vec3 halfExtents{0}, center{0}; // shape fields when it joined
        int layer = 0;
        // Body settings last pushed, so direct writes to the Rigidbody's fields are noticed.
        float mass = 1, maxAngularVelocity = 7;
        bool kinematic = false, gravity = true;
        bool live = true;             // false once out of the world, until its Leaves are delivered
        bool doomed = false;          // destroyed: its Leaves were delivered at once
        std::uint64_t purgeAfterStep = 0;
        std::uint64_t seenVersion = 0;  // the object's worldVersion when last synchronised
    };
    struct Live {                     // an entry in the world (entries_ nodes never move)
        ColliderId id;
        Entry* entry;
    };
    struct InsidePair {
        ColliderId trigger, other;
    };

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void rebuildBodyColliders(Rigidbody& rb);
    void rebuildKeepingMotion(Collider& c);
    void pushBodySettings(ColliderId id, Entry& e, bool force);
    void syncEntry(ColliderId id, Entry& e);
    void syncBeforeStep();
    void writeBackAfterStep();
    void deliverEvents();
    void deliver(ColliderId trigger, ColliderId other, TriggerEventKind kind);
    void deliverLeavesNow(ColliderId gone);
    void purgeRetired();
    void dropDeadLive();
    void forgetIgnoredPairs(const Collider* gone);
    void readLayerMatrix();
    Collider* resolve(const Entry& e) const;
    Entry* entry(ColliderId id);
    const Entry* entry(ColliderId id) const;
    BodyId bodyFor(const Rigidbody& rb) const;
    bool toRaycastHit(const WorldHit& in, RaycastHit& out) const;

    Engine& engine_;
    PhysicsWorld world_;
    std::uint64_t steps_ = 0;
    std::unordered_map<std::uint32_t, Entry> entries_;        // by ColliderId value
    std::vector<Entry*> byId_;                                // the same, indexed by ColliderId value (hits)
    std::unordered_map<const Collider*, ColliderId> ids_;     // enabled colliders only
    std::unordered_map<const Rigidbody*, ColliderId> bodies_; // the collider carrying each body
    // In id order (creation order); entries taken out stay, marked not live, until the
    // next step drops them, so taking one out costs the same in any world.
    std::vector<Live> live_;
    std::vector<ColliderId> retired_;
    std::size_t owingLeaves_ = 0;  // retired entries whose Leaves are not yet delivered
    std::vector<InsidePair> inside_;
    std::vector<std::pair<const Collider*, const Collider*>> ignored_;
    std::vector<WorldHit> scratchHits_;
    std::vector<Collider*> rebuild_;
};

} // namespace sf
