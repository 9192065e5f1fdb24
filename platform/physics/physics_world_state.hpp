#pragma once
// Internal state behind PhysicsWorld: the Bullet world and one record per collision object.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/collision_shape_builder.hpp"
#include "platform/physics/physics_types.hpp"

namespace sf {

// Bullet's world with the angular speed cap applied right before positions are integrated.
class CappedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

// Pairs with a trigger skip Bullet's own narrowphase: nothing would respond to those contacts, and
// trigger tracking runs its own exact test after the step.
class TriggerAwareDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

struct BodyState {
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    bool allowSleep = true;
    float maxAngularVelocity = 7.0f;
    Pose previous{};
    Pose current{};
};

struct ColliderRecord {
    ColliderId id{};
    std::unique_ptr<OwnedShape> shape;
    // A btCollisionObject for a solid static collider, a btPairCachingGhostObject for a static
    // trigger, a btRigidBody for a body's collider.
    std::unique_ptr<btCollisionObject> object;
    btTransform centerOffset = btTransform::getIdentity();
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    bool inWorld = false;
    float friction = 0.6f;
    float restitution = 0.0f;
    void* user = nullptr;
    std::unique_ptr<BodyState> body;
    // Colliders inside this trigger after the last step, sorted by id.
    std::vector<ColliderId> inside;
    // Objects this one ignores (kept here so a rebuilt Bullet object can be re-linked).
    std::vector<ColliderId> ignored;

    bool isBody() const { return body != nullptr; }
    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
};

class PhysicsWorldState {
public:
    // Colliders a trigger has room for before its list of what is inside grows.
    static constexpr std::size_t kTriggerRoom = 16;

    PhysicsWorldState();
    ~PhysicsWorldState();

    ColliderRecord* find(ColliderId id) const;
    ColliderRecord* findBody(BodyId id) const;
    ColliderRecord* recordOf(const btCollisionObject* object) const {
        return static_cast<ColliderRecord*>(object->getUserPointer());
    }

    void addToWorld(ColliderRecord& r);
    // Takes a built record: lists it (and as a trigger) and adds it to the world when enabled.
    void enlist(std::unique_ptr<ColliderRecord> record);
    void removeFromWorld(ColliderRecord& r);
    // Builds the Bullet object that matches the record's kind (static, trigger, body).
    void buildObject(ColliderRecord& r, const btTransform& shapeTransform);
    void applyBodyFlags(ColliderRecord& r);
    // Queues Leave for every pair the collider takes part in and forgets those pairs.
    void leaveAllPairs(ColliderRecord& r);
    void updateTriggers();
    Pose objectPose(const ColliderRecord& r) const;
    btTransform shapeTransform(const ColliderRecord& r, const Pose& pose) const;
    std::uint32_t mask(int layer) const { return layerMatrix[static_cast<std::size_t>(layer)]; }

    btDefaultCollisionConfiguration configuration;
    TriggerAwareDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairs;
    std::unique_ptr<CappedDynamicsWorld> world;

    std::vector<std::unique_ptr<ColliderRecord>> records{1}; // slot 0 is "none"
    std::vector<ColliderId> triggers;                        // every trigger record, by id
    std::vector<ColliderId> bodies;                          // every body record, by id
    std::array<std::uint32_t, kLayerCount> layerMatrix{};
    std::vector<TriggerEvent> events;
    std::vector<TriggerEvent> pending;
    std::vector<ColliderId> scratchInside;
    std::vector<const btCollisionObject*> scratchCandidates;
    int addedSinceBalanced = 0; // objects added to the broadphase's tree since it was last rebuilt
    float stepSeconds = kPhysicsStep;
    bool queriesHitTriggers = true;
};

} // namespace sf
