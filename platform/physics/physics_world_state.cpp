/*
 * Keeps Bullet's world in step with the collider records: it builds each record's Bullet object,
 * adds or removes it under its layer's group and mask, and queues Leave events. A handle's value
 * is the record's index, and each Bullet object points back to its record, which the spin cap and
 * the pair counts rely on. A record therefore needs buildObject before enlist, which may add it to
 * the world. New broadphase proxies wait in a list until settle() puts them into the tree and
 * finds their pairs; the overrides that read or change the tree settle first.
 */
#include "platform/physics/physics_world_state.hpp"

#include <algorithm>

namespace sf {

// Bullet calls this after solving constraints and before moving the bodies, so the cap also covers
// spin gained from contacts. The axis is kept: a speed of 14 with a cap of 7 scales the vector by
// 0.5.
void CappedDynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        const auto* record = static_cast<const ColliderRecord*>(body->getUserPointer());
        // Read without a check: each non-static body in this world must have a record with a
        // BodyState.
        const float cap = record->body->maxAngularVelocity;
        const btVector3 w = body->getAngularVelocity();
        const float speed = w.length();
        // The strict comparison also avoids dividing zero by zero when both cap and speed are 0.
        if (speed > cap) {
            body->setAngularVelocity(w * (cap / speed));
        }
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

bool TriggerAwareDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // One trigger in the pair is enough to skip contact generation. The overlapping pair itself
    // stays in the pair cache.
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & kTrigger) {
        return false;
    }
    return btCollisionDispatcher::needsCollision(a, b);
}

PhysicsWorldState::PhysicsWorldState() {
    layerMatrix.fill(kAllLayers);
    // Without this callback Bullet does not tell ghost objects about their overlaps, and their own
    // pair lists stay empty.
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
        // Objects leave while their records are still alive, because dropping their pairs reads
        // the records through the user pointers. Slots can be empty.
        if (r && r->inWorld) {
            removeFromWorld(*r);
        }
    }
}

ColliderRecord* PhysicsWorldState::find(ColliderId id) const {
    // Gives null both for a value past the end and for an empty slot.
    return id.value < records.size() ? records[id.value].get() : nullptr;
}

ColliderRecord* PhysicsWorldState::findBody(BodyId id) const {
    ColliderRecord* r = find(ColliderId{id.value});
    return r && r->isBody() ? r : nullptr;
}

void PhysicsWorldState::addToWorld(ColliderRecord& r) {
    // Bullet copies group and mask into the proxy on adding, so a later change of layer or matrix
    // does not reach an object already in the world by itself.
    const int group = static_cast<int>(layerBit(r.layer));
    const int filter = static_cast<int>(mask(r.layer));
    if (r.isBody()) {
        world->addRigidBody(r.rigid(), group, filter);
    } else {
        world->addCollisionObject(r.object.get(), group, filter);
    }
    r.inWorld = true;
}

// The object must be in the world; callers check inWorld first.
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
        // Zero mass makes the body static for now; applyBodyFlags has to follow to give it its
        // real mass and flags.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_startWorldTransform = transform;
        info.m_friction = r.friction;
        info.m_restitution = r.restitution;
        r.object = std::make_unique<btRigidBody>(info);
    } else {
        // The Bullet type depends on the trigger flag only for colliders without a body. A trigger
        // body remains a btRigidBody and differs just by its flag.
        r.object = r.trigger ? std::make_unique<btPairCachingGhostObject>()
                             : std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(shape);
        r.object->setWorldTransform(transform);
        r.object->setInterpolationWorldTransform(transform);
        r.object->setFriction(r.friction);
        r.object->setRestitution(r.restitution);
        r.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // With forced bounds updates off, Bullet skips sleeping objects when it refreshes bounds
        // each step, so static ones cost nothing there.
        r.object->setActivationState(ISLAND_SLEEPING);
    }
    // The record's address must not change from here on; records holds it by unique_ptr, so
    // growing that vector does not move it.
    r.object->setUserPointer(&r);
    int flags = r.object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags | (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Bullet keeps ignore lists per object, so a newly built object has none; both sides are told
    // again. Ids without a record are skipped.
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
    // Both flags are cleared first so that switching either one off takes effect; other flags stay
    // as they are.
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
    // Bullet reads a mass of zero as immovable, which suits a kinematic body. A dynamic one gets
    // at least 1e-6, so 0 or -2 still gives a body that moves.
    const float mass = b.kinematic ? 0.0f : std::max(b.mass, 1e-6f);
    // Skipped for kinematic bodies, whose shape may be a mesh that Bullet cannot compute a moving
    // inertia for.
    if (!b.kinematic) {
        rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    rb->setMassProps(mass, inertia);
    rb->updateInertiaTensor();
    // Without this flag Bullet would write the world's gravity over the body's own value when the
    // body is added.
    rb->setFlags(b.useGravity ? rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                              : rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(b.useGravity ? world->getGravity() : btVector3(0.0f, 0.0f, 0.0f));
    rb->forceActivationState(b.kinematic || !b.allowSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Restarting the timer keeps time spent at rest earlier from putting the body to sleep right
    // after the change.
    rb->setDeactivationTime(0.0f);
}

// Ends pairs in both directions: what r held as a trigger, then r inside other triggers. If two
// triggers hold each other, two Leave events are queued.
void PhysicsWorldState::leaveAllPairs(ColliderRecord& r) {
    for (ColliderId other : r.inside) {
        pending.push_back({r.id, other, TriggerEventKind::Leave});
    }
    r.inside.clear();
    for (ColliderId t : triggers) {
        ColliderRecord* trigger = find(t);
        // inside must stay sorted by id for this search. With {2, 5, 9} and r.id 5 it lands on 5,
        // and erasing leaves {2, 9}.
        auto it = std::lower_bound(trigger->inside.begin(), trigger->inside.end(), r.id);
        if (it != trigger->inside.end() && *it == r.id) {
            pending.push_back({t, r.id, TriggerEventKind::Leave});
            trigger->inside.erase(it);
        }
    }
}

Pose PhysicsWorldState::objectPose(const ColliderRecord& r) const {
    // Undoes shapeTransform: an unrotated object at x 10 with a centre offset of 1 has its shape
    // at 11, and this gives 10 back.
    const btTransform t = r.object->getWorldTransform() * r.centerOffset.inverse();
    return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

btTransform PhysicsWorldState::shapeTransform(const ColliderRecord& r, const Pose& pose) const {
    return btTransform(toBt(glm::normalize(pose.rotation)), toBt(pose.position)) * r.centerOffset;
}

void PhysicsWorldState::enlist(std::unique_ptr<ColliderRecord> record) {
    ColliderRecord& r = *record;
    // The reference stays valid because only the pointer moves. The id must equal the index this
    // push fills, since find() looks records up by it.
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

// ---------------------------------------------------------------- the pair cache

namespace {
// Every object in the world carries its record.
int& pairsOf(btBroadphaseProxy* proxy) {
    // Follows the user pointer that buildObject sets, so that must happen before an object enters
    // the world.
    return static_cast<ColliderRecord*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer())
        ->pairs;
}
} // namespace

btBroadphasePair* CountingPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    // Comparing sizes shows whether a pair was really added: a known pair or one rejected by the
    // filter leaves the size and both counts alone.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
        ++pairsOf(a);
        ++pairsOf(b);
    }
    return pair;
}

void* CountingPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    // A pair that was not in the cache leaves the size unchanged, so the counts cannot drift below
    // the real number.
    if (getNumOverlappingPairs() < before) {
        --pairsOf(a);
        --pairsOf(b);
    }
    return info;
}

void CountingPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet walks the whole pair list here, so an object with no pairs skips that. The walk
    // removes through removeOverlappingPair, which brings the counts down.
    if (pairsOf(proxy) > 0) btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

void CountingPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (pairsOf(proxy) > 0) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

// ---------------------------------------------------------------- the broadphase

namespace {

// The pairs a newly settled object makes with objects that were in the broadphase before it.
struct EarlierPairs : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    btDbvtProxy* proxy = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        // Ids grow in creation order, so each pair is found once, from its later member. If new
        // proxies 11 and 12 overlap, 11 passes over 12 and 12 adds the pair.
        if (other == proxy || other->m_uniqueId > proxy->m_uniqueId) return;
        broadphase->m_paircache->addOverlappingPair(other, proxy);
        ++broadphase->m_newpairs;
    }
};

// Allocated the way Bullet does it, because the tree later frees these nodes with btAlignedFree.
btDbvtNode* newNode() { return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode(); }

} // namespace

btBroadphaseProxy* BulkBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* user,
                                               int group, int mask, btDispatcher*) {
    // What Bullet's own createProxy does, but the tree and the pairs wait for settle().
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, user, group, mask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    // There is no leaf until settle() runs, so code that follows this pointer has to settle first.
    proxy->leaf = nullptr;
    // Bullet's per-stage list is doubly linked and threaded through the proxies; the new one
    // becomes its head.
    btDbvtProxy*& list = m_stageRoots[m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
    waiting_.push_back(proxy);
    return proxy;
}

void BulkBroadphase::settle() {
    if (waiting_.empty()) return;
    btDbvt& tree = m_sets[DYNAMIC_SET];
    const int count = static_cast<int>(waiting_.size());
    addedSinceBalanced_ += count;
    // The tree is rebuilt top-down once as many were added as it held after its last rebuild
    // (so whenever it has doubled, however many left it since): it stays shallow for queries
    // and later insertions. The split is worked out down to groups of 8 (Bullet's default of
    // 128 pairs up each group's leaves in quadratic time, which costs more than it saves).
    const bool rebuild = addedSinceBalanced_ >= 64 && addedSinceBalanced_ >= tree.m_leaves + count - addedSinceBalanced_;
    // With 100 leaves after the last rebuild and 60 added since, 40 more make 100 >= 160 + 40 -
    // 100, so it rebuilds; 39 more make 99 >= 100, which fails. The floor of 64 spares small
    // trees.
    if (!rebuild) {
        for (btDbvtProxy* p : waiting_) p->leaf = tree.insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
    } else {
        // Any tree over the new leaves will do before the rebuild: pairs of them, pairs of
        // pairs, ..., then joined to the old root.
        scratch_.clear();
        for (btDbvtProxy* p : waiting_) {
            btDbvtNode* leaf = newNode();
            leaf->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
            leaf->parent = nullptr;
            leaf->data = p;
            // An empty second child is how Bullet recognises a leaf; data shares its storage with
            // the first child.
            leaf->childs[1] = nullptr;
            p->leaf = leaf;
            scratch_.push_back(leaf);
        }
        if (tree.m_root) scratch_.push_back(tree.m_root);
        // Each pass about halves the list in place, writing at or before the slots it reads. An
        // odd last entry is carried over: 5 entries become 3, then 2, then 1.
        while (scratch_.size() > 1) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i + 1 < scratch_.size(); i += 2) {
                btDbvtNode* node = newNode();
                node->parent = nullptr;
                node->childs[0] = scratch_[i];
                node->childs[1] = scratch_[i + 1];
                Merge(scratch_[i]->volume, scratch_[i + 1]->volume, node->volume);
                scratch_[i]->parent = scratch_[i + 1]->parent = node;
                scratch_[kept++] = node;
            }
            if (scratch_.size() % 2) scratch_[kept++] = scratch_.back();
            scratch_.resize(kept);
        }
        tree.m_root = scratch_.front();
        // The nodes bypassed insert(), which normally keeps this count.
        tree.m_leaves += count;
        // The rebuild replaces inner nodes but reuses the leaves, so the leaf pointers stored in
        // the proxies stay valid.
        tree.optimizeTopDown(8);
        addedSinceBalanced_ = 0;
    }
    // Each finds its pairs in the order they were added, against both trees, as it would
    // have on its own.
    EarlierPairs pairs;
    pairs.broadphase = this;
    for (btDbvtProxy* p : waiting_) {
        pairs.proxy = p;
        m_sets[DYNAMIC_SET].collideTVNoStackAlloc(m_sets[DYNAMIC_SET].m_root, p->leaf->volume, stack_, pairs);
        m_sets[FIXED_SET].collideTVNoStackAlloc(m_sets[FIXED_SET].m_root, p->leaf->volume, stack_, pairs);
    }
    waiting_.clear();
}

void BulkBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet would follow the missing leaf of a waiting proxy, and the waiting list would keep a
    // pointer to freed memory.
    settle();
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BulkBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher) {
    // Bullet compares the new bounds with the leaf's volume, so the leaf must exist.
    settle();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void BulkBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    // Bullet searches just the trees, so a waiting object would be missed.
    settle();
    btDbvtBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
}

void BulkBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    settle();
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

void BulkBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    settle();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void BulkBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    // Settling changes when objects enter the tree, not which objects the broadphase holds, so the
    // const_cast keeps the call logically const. The bounds come from the tree roots.
    const_cast<BulkBroadphase*>(this)->settle();
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
}

void BulkBroadphase::resetPool(btDispatcher* dispatcher) {
    // Bullet resets its lists and ids when the trees hold no leaves; proxies still waiting would
    // not be counted and would be lost from those lists.
    settle();
    btDbvtBroadphase::resetPool(dispatcher);
}

} // namespace sf
