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

// Bullet's hashed pair cache, counting each object's pairs. Bullet looks through every pair
// twice for each object that leaves the world (once to free their contact algorithms, once
// to drop them), which made taking a scene's objects out cost their number times its pairs;
// an object in no pair now leaves without either pass.
class CountingPairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
};

// Bullet's two-tree broadphase, taking objects in bulk. A new object gets its proxy at once,
// but joins the tree, and finds what it overlaps, only when the broadphase is next used: a
// query, a step, a move or a removal settles every waiting object first, so nothing outside
// ever sees one half in. Objects added in a row (a scene coming in) then join in one pass: the
// tree is built top-down once over all of them, where one at a time each walked down a tree
// that a scene's file order makes a long chain and the tree was rebuilt as it doubled. Each
// waiting object finds the pairs it makes with the objects added before it, in the order they
// were added, which is what adding them one by one found.
class BulkBroadphase : public btDbvtBroadphase {
public:
    explicit BulkBroadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

    // Puts every waiting object in the tree and records its pairs.
    void settle();
    // Objects not in the tree yet.
    std::size_t waiting() const { return waiting_.size(); }

private:
    std::vector<btDbvtProxy*> waiting_;
    std::vector<btDbvtNode*> scratch_;
    btNodeStack stack_;
    int addedSinceBalanced_ = 0; // leaves put in the dynamic tree since it was last rebuilt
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
    int pairs = 0; // broadphase pairs this object is in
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
    CountingPairCache pairCache;
    BulkBroadphase broadphase{&pairCache};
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
    float stepSeconds = kPhysicsStep;
    bool queriesHitTriggers = true;
};

} // namespace sf
