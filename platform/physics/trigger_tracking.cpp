// Trigger volumes: after every step each enabled trigger works out exactly which colliders touch
// it now and compares that with the last step. Candidates come from a box query of the
// broadphase once the moved bodies' bounds are refreshed (no second pass over every pair);
// each candidate gets a fresh narrowphase test, so a collider that has just left is reported
// in that very step.
#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/physics_world_state.hpp"

namespace sf {
namespace {

struct TouchTest : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0.0f) {
            touching = true;
        }
        return 0.0f;
    }
};

struct CandidateQuery : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Whether two objects touch or overlap, shapes' margins included. Two convex shapes only need
// to know whether their rounded hulls meet, which the distance between their cores tells
// (no penetration depth worked out); anything else gets Bullet's full pair test.
bool touches(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b) {
    const btCollisionShape* sa = a->getCollisionShape();
    const btCollisionShape* sb = b->getCollisionShape();
    if (sa->isConvex() && sb->isConvex()) {
        const auto* ca = static_cast<const btConvexShape*>(sa);
        const auto* cb = static_cast<const btConvexShape*>(sb);
        const btTransform& ta = a->getWorldTransform();
        const btTransform& tb = b->getWorldTransform();
        btGjkEpaSolver2::sResults result;
        if (btGjkEpaSolver2::Distance(ca, ta, cb, tb, tb.getOrigin() - ta.getOrigin(), result))
            return result.distance <= ca->getMargin() + cb->getMargin();
        if (result.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    }
    TouchTest touch;
    world.contactPairTest(a, b, touch);
    return touch.touching;
}

} // namespace

void PhysicsWorldState::updateTriggers() {
    if (triggers.empty()) {
        return;
    }
    // Bounds as of the poses the step just produced, not the ones it started from. Only
    // bodies move during a step; static objects refresh their bounds when they are moved.
    for (ColliderId id : bodies) {
        ColliderRecord& r = *find(id);
        if (r.inWorld && r.object->isActive()) world->updateSingleAabb(r.object.get());
    }

    for (ColliderId id : triggers) {
        ColliderRecord& t = *find(id);
        if (!t.inWorld) {
            continue;
        }
        // Every object whose broadphase bounds meet the trigger's: a superset of what touches
        // it, narrowed by the exact test below.
        scratchCandidates.clear();
        CandidateQuery query;
        query.out = &scratchCandidates;
        const btBroadphaseProxy* proxy = t.object->getBroadphaseHandle();
        broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, query);

        scratchInside.clear();
        for (const btCollisionObject* candidate : scratchCandidates) {
            ColliderRecord& o = *recordOf(candidate);
            // A pair reports when it involves a body (dynamic or kinematic), the layers collide
            // and neither side ignores the other; static against static never does.
            if (&o == &t || !o.inWorld || !(t.isBody() || o.isBody()) ||
                !(mask(t.layer) & layerBit(o.layer)) || !t.object->checkCollideWith(candidate)) {
                continue;
            }
            if (touches(*world, t.object.get(), const_cast<btCollisionObject*>(candidate))) {
                scratchInside.push_back(o.id);
            }
        }
        std::sort(scratchInside.begin(), scratchInside.end());
        scratchInside.erase(std::unique(scratchInside.begin(), scratchInside.end()), scratchInside.end());

        auto before = t.inside.begin();
        auto now = scratchInside.begin();
        while (before != t.inside.end() || now != scratchInside.end()) {
            if (now == scratchInside.end() || (before != t.inside.end() && *before < *now)) {
                events.push_back({id, *before++, TriggerEventKind::Leave});
            } else if (before == t.inside.end() || *now < *before) {
                events.push_back({id, *now++, TriggerEventKind::Enter});
            } else {
                events.push_back({id, *now++, TriggerEventKind::Stay});
                ++before;
            }
        }
        // Copied, not swapped: each list keeps its own room.
        t.inside.assign(scratchInside.begin(), scratchInside.end());
    }
}

} // namespace sf
