/*
 * Resolves one step of capsule movement against the Bullet world, changing only the caller's
 * state. A move first pushes the capsule out of overlaps, then slides it along the wanted
 * displacement, tries the same ground again from a raised position if a side was hit, and last
 * probes downwards for ground. The grounded flag left by one move decides whether the next may
 * climb and how far down it looks, so the same state has to be handed in each time.
 */
#include "platform/physics/character_mover.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collision_shape_builder.hpp"

namespace sf {
namespace {

// Bounds the pushes in depenetrate and the sweeps in slide. It also sizes the array of planes in
// slide, which gains at most one entry a pass.
constexpr int kMaxSlides = 4;
// Vectors shorter than this have no usable direction; it is also the slack in comparisons of dot
// products.
constexpr float kTiny = 1e-5f;

// Solid colliders on the mask, never the character itself, and only surfaces the capsule moves
// into: a surface it is leaving would otherwise stop it at the start of every sweep.
struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
    std::uint32_t mask;
    const btCollisionObject* self;
    btVector3 direction;
    MoverSweep(const btVector3& from, const btVector3& to, std::uint32_t m, const btCollisionObject* s)
        : ClosestConvexResultCallback(from, to), mask(m), self(s), direction((to - from).normalized()) {}
    // Replaces the base class test, so only `mask` and the other object's group decide, not the
    // callback's own group and mask. Objects flagged as giving no contact response are passed
    // through.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Walking along +x over a floor with normal (0,1,0) gives 0, so the floor is skipped;
        // falling onto it gives -1, so it counts. Only the base call records a hit, so returning
        // here leaves the closest fraction alone and surfaces further on can still be found.
        if (normal.dot(direction) > -kTiny) {
            return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

// The same filter for the short ray that finds the surface beyond an edge.
struct MoverRay : btCollisionWorld::ClosestRayResultCallback {
    std::uint32_t mask;
    const btCollisionObject* self;
    MoverRay(const btVector3& from, const btVector3& to, std::uint32_t m, const btCollisionObject* s)
        : ClosestRayResultCallback(from, to), mask(m), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
};

// The deepest overlap of the probe capsule with a solid on the mask, as a push out of it.
struct DeepestOverlap : btCollisionWorld::ContactResultCallback {
    std::uint32_t mask;
    const btCollisionObject* self;
    const btCollisionObject* probe;
    btVector3 push{0, 0, 0};
    btScalar depth = 0;
    DeepestOverlap(std::uint32_t m, const btCollisionObject* s, const btCollisionObject* p) : mask(m), self(s), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != self && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0 &&
               !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet reports overlap as a negative distance. Since depth starts at 0, points that are
        // merely close never count.
        if (-point.getDistance() > depth) {
            depth = -point.getDistance();
            // The normal points from the second object towards the first.
            push = a->getCollisionObject() == probe ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        }
        return 0;
    }
};

// Compares the upward part of a unit normal with the cosine of the limit: at 45 degrees it needs
// about 0.707, so a 30 degree slope (0.866) passes and a 60 degree one (0.5) does not.
bool walkable(glm::vec3 normal, const CharacterSettings& s) {
    return normal.y >= std::cos(glm::radians(std::clamp(s.slopeLimit, 0.0f, 90.0f))) - kTiny;
}

float horizontalDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(b.x - a.x, b.z - a.z)); }

} // namespace

// `direction` must have unit length. The distance returned is to the point of touching, with no
// skin taken off, so callers subtract skinWidth themselves; on a miss it stays 0.
CharacterMover::Sweep CharacterMover::sweep(const CharacterState& state, const CharacterSettings& s, glm::vec3 from,
                                            glm::vec3 direction, float distance, std::uint32_t mask) const {
    // Bullet's capsule height runs between the centres of the caps: height 1.8 with radius 0.4
    // gives 1.0. A height below two radii leaves a sphere.
    const float radius = std::max(s.radius, 1e-3f);
    const btCapsuleShape capsule(radius, std::max(s.height - 2.0f * radius, 0.0f));
    const btVector3 a = toBt(from), b = toBt(from + direction * distance);
    MoverSweep callback(a, b, mask, world_.bulletObject(state.self));
    world_.bullet().convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), a),
                                    btTransform(btQuaternion::getIdentity(), b), callback);
    Sweep result;
    if (callback.hasHit()) {
        result.hit = true;
        result.distance = callback.m_closestHitFraction * distance;
        result.point = toGlm(callback.m_hitPointWorld);
        result.normal = glm::normalize(toGlm(callback.m_hitNormalWorld));
    }
    return result;
}

// Each pass measures afresh and undoes only the deepest overlap, because leaving one solid can
// press the capsule into another. After the last pass the position is returned as it then stands.
glm::vec3 CharacterMover::depenetrate(const CharacterState& state, const CharacterSettings& s, glm::vec3 position,
                                      std::uint32_t mask) const {
    const float radius = std::max(s.radius, 1e-3f);
    btCapsuleShape capsule(radius, std::max(s.height - 2.0f * radius, 0.0f));
    // The probe never joins the world; the contact test needs only its shape and transform.
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    // Bullet declares contactTest non-const, though it changes nothing in the world.
    auto& world = const_cast<btDiscreteDynamicsWorld&>(world_.bullet());
    for (int i = 0; i < kMaxSlides; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
        DeepestOverlap overlap(mask, world_.bulletObject(state.self), &probe);
        world.contactTest(&probe, overlap);
        if (overlap.depth < 1e-3f) {
            break;
        }
        // Half a skin more than the depth leaves a gap instead of a touch: a depth of 0.1 with a
        // skin of 0.02 moves it by 0.11.
        position += toGlm(overlap.push) * (overlap.depth + 0.5f * s.skinWidth);
    }
    return position;
}

bool CharacterMover::standsOn(const CharacterState& state, const CharacterSettings& s, const Sweep& hit,
                              glm::vec3 position, float highestFoot, std::uint32_t mask) const {
    const float feet = position.y - 0.5f * std::max(s.height, 2.0f * s.radius);
    // With the centre at 0.9, height 1.8 and radius 0.4, the feet are at 0 and a contact above 0.4
    // is past the rounded bottom.
    if (hit.point.y > feet + s.radius || hit.point.y > highestFoot + s.skinWidth) {
        return false;  // against the side or the top of the capsule, or above a step
    }
    if (walkable(hit.normal, s)) {
        return true;
    }
    // On an edge the sweep reports the normal of the rounded bottom, not of the surface beyond
    // the edge; look at that surface with a short ray just past the contact.
    glm::vec3 out(hit.point.x - position.x, 0.0f, hit.point.z - position.z);
    const float outLength = glm::length(out);
    out = outLength > kTiny ? out / outLength : glm::vec3(0.0f);
    // The ray runs from 0.05 above the contact to 0.05 below it, so only a surface at about the
    // contact's height can carry the character. A contact straight below the centre has no outward
    // direction and is probed in place.
    const btVector3 from = toBt(hit.point + out * 0.02f + glm::vec3(0, 0.05f, 0));
    const btVector3 to = from - btVector3(0, 0.1f, 0);
    MoverRay ray(from, to, mask, world_.bulletObject(state.self));
    world_.bullet().rayTest(from, to, ray);
    return ray.hasHit() && walkable(glm::normalize(toGlm(ray.m_hitNormalWorld)), s);
}

// Each pass moves up to the first contact and bends what is left of the displacement along it.
// Whatever remains after the last pass is dropped.
std::uint32_t CharacterMover::slide(const CharacterState& state, const CharacterSettings& s, glm::vec3& position,
                                    glm::vec3 displacement, std::uint32_t mask) const {
    std::uint32_t flags = kCharacterHitNone;
    glm::vec3 planes[kMaxSlides];
    int planeCount = 0;
    glm::vec3 remaining = displacement;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < kTiny) {
            break;
        }
        const glm::vec3 dir = remaining / length;
        // Looking one skin further than the move finds a wall just past its end, so the gap is
        // kept there too.
        const Sweep hit = sweep(state, s, position, dir, length + s.skinWidth, mask);
        if (!hit.hit) {
            position += remaining;
            break;
        }
        // A wall met at 0.5 with a skin of 0.02 allows 0.48; one already nearer than the skin
        // allows 0, never a step back.
        const float travel = std::clamp(hit.distance - s.skinWidth, 0.0f, length);
        position += dir * travel;
        glm::vec3 n = hit.normal;
        // Edges and steep slopes count as walls here; the step-up decides whether to climb them.
        if (walkable(n, s)) {
            flags |= kCharacterHitBelow;
        } else if (n.y < -0.1f) {
            // Faces leaning only slightly past vertical, down to -0.1, still count as sides.
            flags |= kCharacterHitAbove;
        } else {
            flags |= kCharacterHitSides;
            // A slope too steep to walk is a wall: it must not lift the character.
            const glm::vec2 flat(n.x, n.z);
            if (n.y > 0.0f && glm::length(flat) > kTiny) {
                // Moving by (-1,0,0) into a normal of (0.8,0.6,0) would otherwise turn into a rise
                // of 0.48; flattened to (1,0,0), the normal takes away the whole movement.
                n = glm::normalize(glm::vec3(n.x, 0.0f, n.z));
            }
        }
        remaining = dir * (length - travel);
        // Takes out only the part heading into the surface; the min leaves movement away from it
        // untouched.
        remaining -= n * std::min(glm::dot(remaining, n), 0.0f);
        for (int p = 0; p < planeCount; ++p) {
            if (glm::dot(remaining, planes[p]) < -kTiny) {
                // Pinned between two surfaces: run along their crease, or stop in a corner.
                const glm::vec3 crease = glm::cross(planes[p], n);
                const float creaseLength = glm::length(crease);
                // Parallel planes have no crease, so the movement ends there.
                remaining = creaseLength > kTiny ? crease / creaseLength * glm::dot(crease / creaseLength, remaining)
                                                 : glm::vec3(0.0f);
                break;
            }
        }
        // Stored after the check above, so a plane is compared only with those of earlier passes.
        planes[planeCount++] = n;
    }
    return flags;
}

std::uint32_t CharacterMover::move(CharacterState& state, glm::vec3 displacement, const CharacterSettings& s,
                                   std::uint32_t mask) const {
    // Both the plain slide and the step-up start from this pushed-out place, which makes their
    // distances comparable.
    const glm::vec3 start = depenetrate(state, s, state.position, mask);
    const bool wasGrounded = state.grounded;
    const float highestFoot = start.y - 0.5f * std::max(s.height, 2.0f * s.radius) + s.stepHeight;
    glm::vec3 position = start;
    std::uint32_t flags = slide(state, s, position, displacement, mask);

    // Step up: lift, move across, put down; keep it if it got further than the plain move.
    const glm::vec3 across(displacement.x, 0.0f, displacement.z);
    // Only a character that was on the ground climbs; one in the air keeps the plain slide.
    if ((flags & kCharacterHitSides) && wasGrounded && s.stepHeight > 0.0f && glm::length(across) > kTiny) {
        glm::vec3 stepped = start;
        const Sweep up = sweep(state, s, stepped, {0, 1, 0}, s.stepHeight + s.skinWidth, mask);
        // A low ceiling shortens the lift: touched after 0.1 with a skin of 0.02, it leaves a
        // climb of 0.08.
        const float climb = up.hit ? std::max(up.distance - s.skinWidth, 0.0f) : s.stepHeight;
        stepped.y += climb;
        const std::uint32_t steppedFlags = slide(state, s, stepped, across, mask);
        // The slide above replayed only the horizontal part, so any downward part is added here: a
        // climb of 0.3 and a fall of 0.05 search 0.35.
        const float drop = climb + std::max(-displacement.y, 0.0f);
        const Sweep down = sweep(state, s, stepped, {0, -1, 0}, drop + s.skinWidth, mask);
        const glm::vec3 landed = stepped - glm::vec3(0, std::max(down.distance - s.skinWidth, 0.0f), 0);
        if (down.hit && standsOn(state, s, down, landed, highestFoot, mask)) {
            stepped.y -= std::clamp(down.distance - s.skinWidth, 0.0f, drop);
            // Against a tall wall the raised attempt gains no ground, so the plain result stands.
            if (horizontalDistance(start, stepped) > horizontalDistance(start, position) + 1e-4f) {
                position = stepped;
                // The flags of the raised slide replace the first ones, so the ledge just climbed
                // is not reported as a side hit on their account.
                flags = steppedFlags | kCharacterHitBelow;
            }
        }
    }

    // Ground probe; a character that was on the ground follows it down steps and slopes.
    state.grounded = false;
    // Rising skips the probe; otherwise a jump's first small step would be pulled back to the
    // ground within reach.
    if (displacement.y <= 0.0f) {
        // With the default settings this is 0.34 after standing on the ground and 0.04 in the air,
        // so a falling character is not snapped down early.
        const float reach = 2.0f * s.skinWidth + (wasGrounded ? s.stepHeight : 0.0f);
        const Sweep ground = sweep(state, s, position, {0, -1, 0}, reach, mask);
        const glm::vec3 landed = position - glm::vec3(0, std::max(ground.distance - s.skinWidth, 0.0f), 0);
        if (ground.hit && standsOn(state, s, ground, landed, landed.y - 0.5f * std::max(s.height, 2.0f * s.radius) + s.stepHeight, mask)) {
            // Never negative, so ground nearer than the skin does not lift the capsule.
            position.y -= std::max(ground.distance - s.skinWidth, 0.0f);
            state.grounded = true;
            state.groundNormal = ground.normal;
            flags |= kCharacterHitBelow;
        }
    }
    state.position = position;
    return flags;
}

} // namespace sf
