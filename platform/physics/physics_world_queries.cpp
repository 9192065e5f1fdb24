// Query half of PhysicsWorld: rays, sphere casts and line tests against a layer mask.
#include <algorithm>

#include "platform/physics/physics_world.hpp"
#include "platform/physics/physics_world_state.hpp"

namespace sf {
namespace {

// What every query accepts: layers in the mask, never the ignored object, triggers by policy.
// Only the object's own layer counts; the layers it collides with do not matter to a query.
struct QueryFilter {
    std::uint32_t mask = kAllLayers;
    const btCollisionObject* ignore = nullptr;
    bool hitTriggers = true;

    bool accepts(const btBroadphaseProxy* proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The group is the layer bit that addToWorld passed in. A null ignore matches no object,
        // so nothing is left out then.
        return object != ignore && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               (hitTriggers || !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE));
    }
};

// Bullet lowers m_closestHitFraction with each accepted hit, so what remains at the end is the
// nearest one.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    // This replaces Bullet's own test, which would also compare the callback's group with the
    // object's collision mask.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
};

// Turns each result Bullet reports into a WorldHit in the caller's vector. One collider may appear
// several times; raycastAll reduces that afterwards. The world and the vector are borrowed and
// must outlive the ray test.
struct AllRays : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    const PhysicsWorld* world;
    btVector3 from, to;
    float length;
    std::vector<WorldHit>* out;
    AllRays(const PhysicsWorld* w, const btVector3& a, const btVector3& b, float len, QueryFilter f,
            std::vector<WorldHit>* o)
        : filter(f), world(w), from(a), to(b), length(len), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& ray, bool normalInWorldSpace) override {
        const btCollisionObject* object = ray.m_collisionObject;
        // Bullet says per result which space the normal is in; a local one is turned by the
        // object's rotation.
        const btVector3 normal = normalInWorldSpace ? ray.m_hitNormalLocal
                                                    : object->getWorldTransform().getBasis() * ray.m_hitNormalLocal;
        // The fraction runs from 0 at from to 1 at to: on a ray of length 20, a fraction of 0.25
        // means a distance of 5.
        const btVector3 point = from.lerp(to, ray.m_hitFraction);
        world->describeHit(object, toGlm(point), toGlm(normal.normalized()), ray.m_hitFraction * length,
                           out->emplace_back());
        m_collisionObject = object;
        // Keep the full ray length so every object along it is visited.
        return m_closestHitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
};

bool normalisedDirection(glm::vec3 direction, btVector3& out) {
    const float length = glm::length(direction);
    // Written as a negated comparison so that NaN is refused along with zero and tiny lengths; out
    // is then left unset.
    if (!(length > 1e-8f)) {
        return false;
    }
    out = toBt(direction / length);
    return true;
}

} // namespace

void PhysicsWorld::setQueriesHitTriggers(bool hit) { state_->queriesHitTriggers = hit; }
bool PhysicsWorld::queriesHitTriggers() const { return state_->queriesHitTriggers; }

void PhysicsWorld::describeHit(const btCollisionObject* object, glm::vec3 point, glm::vec3 normal, float distance,
                               WorldHit& hit) const {
    // The record is used without a check, so the object must be one that has a record in this
    // world.
    const ColliderRecord& r = *state_->recordOf(object);
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = r.id;
    // A body and its collider share one handle value, so the body handle is made from the
    // collider's.
    hit.body = r.isBody() ? BodyId{r.id.value} : BodyId{};
    hit.user = r.user;
    hit.layer = r.layer;
    hit.trigger = r.trigger;
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                           WorldHit& hit, ColliderId ignore) const {
    btVector3 dir;
    // The negated test turns away zero, negative and NaN distances. On this return, as on a miss,
    // hit keeps its old contents.
    if (!normalisedDirection(direction, dir) || !(maxDistance > 0.0f)) {
        return false;
    }
    const btVector3 from = toBt(origin), to = from + dir * maxDistance;
    ClosestRay ray(from, to, {mask, bulletObject(ignore), state_->queriesHitTriggers});
    state_->world->rayTest(from, to, ray);
    if (!ray.hasHit()) {
        return false;
    }
    describeHit(ray.m_collisionObject, toGlm(ray.m_hitPointWorld), toGlm(ray.m_hitNormalWorld.normalized()),
                ray.m_closestHitFraction * maxDistance, hit);
    return true;
}

int PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                             std::vector<WorldHit>& hits, ColliderId ignore) const {
    // Cleared before the checks, so a refused ray leaves an empty list and not the hits of an
    // earlier call.
    hits.clear();
    btVector3 dir;
    if (!normalisedDirection(direction, dir) || !(maxDistance > 0.0f)) {
        return 0;
    }
    const btVector3 from = toBt(origin), to = from + dir * maxDistance;
    AllRays ray(this, from, to, maxDistance, {mask, bulletObject(ignore), state_->queriesHitTriggers}, &hits);
    state_->world->rayTest(from, to, ray);
    // A triangle mesh reports every triangle it is crossed at; keep each collider's nearest.
    const auto byColliderThenDistance = [](const WorldHit& a, const WorldHit& b) {
        return a.collider != b.collider ? a.collider < b.collider : a.distance < b.distance;
    };
    // Sorting by collider puts its hits side by side, nearest first, and unique keeps the first of
    // each run. Collider 4 at 7 and 3 with collider 2 at 5 sorts to 2@5, 4@3, 4@7; 4@7 is dropped,
    // and the final sort gives 4@3, 2@5.
    std::sort(hits.begin(), hits.end(), byColliderThenDistance);
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const WorldHit& a, const WorldHit& b) { return a.collider == b.collider; }),
               hits.end());
    // Equal distances fall back to the collider id, so the order does not depend on how Bullet
    // walked its tree.
    std::sort(hits.begin(), hits.end(), [](const WorldHit& a, const WorldHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                              std::uint32_t mask, WorldHit& hit, ColliderId ignore) const {
    btVector3 dir;
    if (!normalisedDirection(direction, dir) || !(maxDistance > 0.0f) || !(radius > 0.0f)) {
        return false;
    }
    // The shape lives on the stack because the sweep needs it just for this call. Both transforms
    // have no rotation, as turning a sphere changes nothing.
    const btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin) + dir * maxDistance);
    ClosestSweep sweep(from.getOrigin(), to.getOrigin(), {mask, bulletObject(ignore), state_->queriesHitTriggers});
    state_->world->convexSweepTest(&sphere, from, to, sweep);
    if (!sweep.hasHit()) {
        return false;
    }
    // The distance is how far the sphere's centre travels, not how far away the contact point is:
    // a sphere of radius 0.5 heading straight at a wall 10 away reports about 9.5.
    describeHit(sweep.m_hitCollisionObject, toGlm(sweep.m_hitPointWorld), toGlm(sweep.m_hitNormalWorld.normalized()),
                sweep.m_closestHitFraction * maxDistance, hit);
    return true;
}

bool PhysicsWorld::lineTest(glm::vec3 from, glm::vec3 to, std::uint32_t mask, WorldHit* closest,
                            ColliderId ignore) const {
    WorldHit hit;
    // Passing the segment's own length as the limit makes the ray end at to. A segment of zero
    // length has no direction and reports no hit. The local hit keeps closest untouched on a miss.
    if (!raycast(from, to - from, glm::length(to - from), mask, hit, ignore)) {
        return false;
    }
    if (closest) {
        *closest = hit;
    }
    return true;
}

} // namespace sf
