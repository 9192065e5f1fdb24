// Trigger volumes: after every step each enabled trigger works out exactly which colliders touch
// it now and compares that with the last step. Candidates come from the broadphase (the ghost
// object's pair cache for static triggers, a box query for triggers on bodies); each candidate
// gets a fresh narrowphase test, so a collider that has just left is reported in that very step.
#include <algorithm>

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

} // namespace

void PhysicsWorldState::updateTriggers() {
    if (triggers.empty()) {
        return;
    }
    // Bounds and pairs as of the poses the step just produced, not the ones it started from.
    world->updateAabbs();
    world->computeOverlappingPairs();

    for (ColliderId id : triggers) {
        ColliderRecord& t = *find(id);
        if (!t.inWorld) {
            continue;
        }
        scratchCandidates.clear();
        if (auto* ghost = btGhostObject::upcast(t.object.get())) {
            const btBroadphasePairArray& pairs =
                static_cast<btPairCachingGhostObject*>(ghost)->getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                const btBroadphaseProxy* p = pairs[i].m_pProxy0->m_clientObject == ghost ? pairs[i].m_pProxy1
                                                                                        : pairs[i].m_pProxy0;
                scratchCandidates.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
            }
        } else {
            CandidateQuery query;
            query.out = &scratchCandidates;
            const btBroadphaseProxy* proxy = t.object->getBroadphaseHandle();
            broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, query);
        }

        scratchInside.clear();
        for (const btCollisionObject* candidate : scratchCandidates) {
            ColliderRecord& o = *recordOf(candidate);
            // A pair reports when it involves a body (dynamic or kinematic), the layers collide
            // and neither side ignores the other; static against static never does.
            if (&o == &t || !o.inWorld || !(t.isBody() || o.isBody()) ||
                !(mask(t.layer) & layerBit(o.layer)) || !t.object->checkCollideWith(candidate)) {
                continue;
            }
            TouchTest touch;
            world->contactPairTest(t.object.get(), const_cast<btCollisionObject*>(candidate), touch);
            if (touch.touching) {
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
        t.inside.swap(scratchInside);
    }
}

} // namespace sf
