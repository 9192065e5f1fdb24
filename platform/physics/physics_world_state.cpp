#include "platform/physics/physics_world_state.hpp"

#include <algorithm>

namespace sf {

void CappedDynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        const auto* record = static_cast<const ColliderRecord*>(body->getUserPointer());
        const float cap = record->body->maxAngularVelocity;
        const btVector3 w = body->getAngularVelocity();
        const float speed = w.length();
        if (speed > cap) {
            body->setAngularVelocity(w * (cap / speed));
        }
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

bool TriggerAwareDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & kTrigger) {
        return false;
    }
    return btCollisionDispatcher::needsCollision(a, b);
}

PhysicsWorldState::PhysicsWorldState() {
    layerMatrix.fill(kAllLayers);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    world = std::make_unique<CappedDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    world->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static objects only change bounds through setPose, which refreshes them one by one.
    world->setForceUpdateAllAabbs(false);
    events.reserve(64);
    pending.reserve(64);
}

PhysicsWorldState::~PhysicsWorldState() {
    for (auto& r : records) {
        if (r && r->inWorld) {
            removeFromWorld(*r);
        }
    }
}

ColliderRecord* PhysicsWorldState::find(ColliderId id) const {
    return id.value < records.size() ? records[id.value].get() : nullptr;
}

ColliderRecord* PhysicsWorldState::findBody(BodyId id) const {
    ColliderRecord* r = find(ColliderId{id.value});
    return r && r->isBody() ? r : nullptr;
}

void PhysicsWorldState::addToWorld(ColliderRecord& r) {
    const int group = static_cast<int>(layerBit(r.layer));
    const int filter = static_cast<int>(mask(r.layer));
    if (r.isBody()) {
        world->addRigidBody(r.rigid(), group, filter);
    } else {
        world->addCollisionObject(r.object.get(), group, filter);
    }
    r.inWorld = true;
    // The broadphase's tree takes each new object beside its nearest; objects added in a
    // row (a scene's file order, a grid) make it a long chain that every later insertion
    // and query walks. Rebuilt top-down once as many were added as it held after its last
    // rebuild (so whenever it has doubled, however many left it since), it stays shallow. The
    // split is worked out down to groups of 8 (Bullet's default of 128 pairs up each
    // group's leaves in quadratic time, which costs more than the chain).
    const int leaves = broadphase.m_sets[0].m_leaves;
    if (++addedSinceBalanced >= 64 && addedSinceBalanced >= leaves - addedSinceBalanced) {
        broadphase.m_sets[0].optimizeTopDown(8);
        addedSinceBalanced = 0;
    }
}

void PhysicsWorldState::removeFromWorld(ColliderRecord& r) {
    if (r.isBody()) {
        world->removeRigidBody(r.rigid());
    } else {
        world->removeCollisionObject(r.object.get());
    }
    r.inWorld = false;
}

void PhysicsWorldState::buildObject(ColliderRecord& r, const btTransform& transform) {
    btCollisionShape* shape = r.shape->root();
    if (r.isBody()) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_startWorldTransform = transform;
        info.m_friction = r.friction;
        info.m_restitution = r.restitution;
        r.object = std::make_unique<btRigidBody>(info);
    } else {
        r.object = r.trigger ? std::make_unique<btPairCachingGhostObject>()
                             : std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(shape);
        r.object->setWorldTransform(transform);
        r.object->setInterpolationWorldTransform(transform);
        r.object->setFriction(r.friction);
        r.object->setRestitution(r.restitution);
        r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        r.object->setActivationState(ISLAND_SLEEPING);
    }
    r.object->setUserPointer(&r);
    int flags = r.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags | (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    for (ColliderId other : r.ignored) {
        if (ColliderRecord* o = find(other)) {
            r.object->setIgnoreCollisionCheck(o->object.get(), true);
            o->object->setIgnoreCollisionCheck(r.object.get(), true);
        }
    }
}

void PhysicsWorldState::applyBodyFlags(ColliderRecord& r) {
    btRigidBody* rb = r.rigid();
    BodyState& b = *r.body;
    int flags = rb->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (r.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    rb->setCollisionFlags(flags);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    const float mass = b.kinematic ? 0.0f : std::max(b.mass, 1e-6f);
    if (!b.kinematic) {
        rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    rb->setMassProps(mass, inertia);
    rb->updateInertiaTensor();
    rb->setFlags(b.useGravity ? rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(b.useGravity ? world->getGravity() : btVector3(0.0f, 0.0f, 0.0f));
    rb->forceActivationState(b.kinematic || !b.allowSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb->setDeactivationTime(0.0f);
}

void PhysicsWorldState::leaveAllPairs(ColliderRecord& r) {
    for (ColliderId other : r.inside) {
        pending.push_back({r.id, other, TriggerEventKind::Leave});
    }
    r.inside.clear();
    for (ColliderId t : triggers) {
        ColliderRecord* trigger = find(t);
        auto it = std::lower_bound(trigger->inside.begin(), trigger->inside.end(), r.id);
        if (it != trigger->inside.end() && *it == r.id) {
            pending.push_back({t, r.id, TriggerEventKind::Leave});
            trigger->inside.erase(it);
        }
    }
}

Pose PhysicsWorldState::objectPose(const ColliderRecord& r) const {
    const btTransform t = r.object->getWorldTransform() * r.centerOffset.inverse();
    return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

btTransform PhysicsWorldState::shapeTransform(const ColliderRecord& r, const Pose& pose) const {
    return btTransform(toBt(glm::normalize(pose.rotation)), toBt(pose.position)) * r.centerOffset;
}

void PhysicsWorldState::enlist(std::unique_ptr<ColliderRecord> record) {
    ColliderRecord& r = *record;
    records.push_back(std::move(record));
    if (r.trigger) {
        triggers.push_back(r.id);
        r.inside.reserve(kTriggerRoom);
    }
    // A trigger's candidates and contents are at most every collider: with room for that,
    // tracking triggers never grows a list in play. Doubled, so that adding many stays linear.
    if (scratchCandidates.capacity() < records.size()) {
        scratchCandidates.reserve(2 * records.size());
        scratchInside.reserve(2 * records.size());
    }
    if (r.enabled) addToWorld(r);
}

} // namespace sf
