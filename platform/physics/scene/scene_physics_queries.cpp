// Query and rigid-body half of ScenePhysics: the game's ray, sphere and line tests, bounds,
// velocities and forces, and the layer matrix read from content.
#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/scene_builder.hpp"
#include "platform/physics/scene/scene_physics.hpp"

namespace sf {

// ---------------------------------------------------------------- queries

bool ScenePhysics::toRaycastHit(const WorldHit& in, RaycastHit& out) const {
    const Entry* e = entry(in.collider);
    // An entry stays in entries_ after its collider leaves the world, until its Leaves are
    // delivered, so finding one is not enough. On failure out keeps what the caller had in it.
    if (!e || !e->live) return false;
    out.point = in.point;
    out.normal = in.normal;
    out.distance = in.distance;
    out.collider = e->collider;
    out.rigidbody = e->rigidbody;
    return true;
}

// hit is written only when the world reports a hit and its entry is still live; after false it
// holds its old contents. sphereCast and linecast follow the same pattern.
bool ScenePhysics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t mask) {
    WorldHit h;
    return world_.raycast(origin, direction, maxDistance, mask, h) && toRaycastHit(h, hit);
}

void ScenePhysics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                              uint32_t mask) {
    hits.clear();
    // Collected in a member buffer, so repeated calls can reuse its storage. Hits keep the order
    // the world gave them, less those without a live entry.
    world_.raycastAll(origin, direction, maxDistance, mask, scratchHits_);
    for (const WorldHit& h : scratchHits_) {
        RaycastHit out;
        if (toRaycastHit(h, out)) hits.push_back(out);
    }
}

bool ScenePhysics::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                              uint32_t mask) {
    WorldHit h;
    return world_.sphereCast(origin, radius, direction, maxDistance, mask, h) && toRaycastHit(h, hit);
}

bool ScenePhysics::linecast(Vec3 from, Vec3 to, RaycastHit& hit, uint32_t mask) {
    WorldHit h;
    return world_.lineTest(from, to, mask, &h) && toRaycastHit(h, hit);
}

void ScenePhysics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    // Kept here too, so the pair stays ignored when either collider rejoins the world.
    auto same = [&](const auto& p) { return (p.first == &a && p.second == &b) || (p.first == &b && p.second == &a); };
    // Matches the pair in either order, so repeated calls leave at most one record of it, and
    // ignore == false needs nothing beyond this erase.
    std::erase_if(ignored_, same);
    if (ignore) ignored_.emplace_back(&a, &b);
    const ColliderId ia = colliderId(a), ib = colliderId(b);
    // The world can only be told when both colliders are in it; with either one disabled, the
    // record in ignored_ is all that changes.
    if (ia && ib) world_.ignoreCollision(ia, ib, ignore);
}

Bounds ScenePhysics::bounds(const Collider& c) {
    if (const ColliderId id = colliderId(c)) {
        const Aabb box = world_.worldAabb(id);
        return {box.min, box.max};
    }
    // Not in the world: the box around the oriented shape box.
    const glm::mat4 m = c.gameObject().localToWorld();
    const Vec3 mid = Vec3(m * glm::vec4(c.center, 1));
    const Vec3 h = c.localHalfExtents();
    Vec3 ext{0};
    // Each column of m is a box axis in world space, scale included. Adding the absolute columns
    // times the half extents gives the reach along each world axis: half extents (1, 2, 3) turned
    // 90 degrees about Y give (3, 2, 1).
    for (int axis = 0; axis < 3; ++axis) ext += glm::abs(Vec3(m[axis]) * h[axis]);
    return {mid - ext, mid + ext};
}

// ---------------------------------------------------------------- rigid bodies

Vec3 ScenePhysics::velocity(const Rigidbody& rb) {
    const BodyId b = bodyFor(rb);
    // A Rigidbody without a body in the world reads as zero, and the setters drop their value for
    // it.
    return b ? world_.velocity(b) : Vec3(0);
}

void ScenePhysics::setVelocity(Rigidbody& rb, Vec3 v) {
    if (const BodyId b = bodyFor(rb)) world_.setVelocity(b, v);
}

Vec3 ScenePhysics::angularVelocity(const Rigidbody& rb) {
    const BodyId b = bodyFor(rb);
    return b ? world_.angularVelocity(b) : Vec3(0);
}

void ScenePhysics::setAngularVelocity(Rigidbody& rb, Vec3 w) {
    if (const BodyId b = bodyFor(rb)) world_.setAngularVelocity(b, w);
}

void ScenePhysics::addForce(Rigidbody& rb, Vec3 f, ForceMode mode) {
    const BodyId b = bodyFor(rb);
    // Kinematic bodies take no forces, so the call ends here; setVelocity has no such check.
    if (!b || world_.isKinematic(b)) return;
    switch (mode) {
    case ForceMode::Force: world_.addForce(b, f); break;
    // Multiplying by mass cancels the division by mass in the motion: for mass 4, an acceleration
    // of 3 becomes a force of 12, and a velocity change of 2 an impulse of 8.
    case ForceMode::Acceleration: world_.addForce(b, f * world_.mass(b)); break;
    case ForceMode::Impulse: world_.addImpulse(b, f); break;
    case ForceMode::VelocityChange: world_.addImpulse(b, f * world_.mass(b)); break;
    }
}

void ScenePhysics::addForceAtPosition(Rigidbody& rb, Vec3 f, Vec3 p, ForceMode mode) {
    const BodyId b = bodyFor(rb);
    if (!b || world_.isKinematic(b)) return;
    switch (mode) {
    case ForceMode::Force: world_.addForceAtPoint(b, f, p); break;
    // The mass factor makes only the linear part independent of mass; the turning still depends on
    // the body's inertia.
    case ForceMode::Acceleration: world_.addForceAtPoint(b, f * world_.mass(b), p); break;
    case ForceMode::Impulse: world_.addImpulseAtPoint(b, f, p); break;
    case ForceMode::VelocityChange: world_.addImpulseAtPoint(b, f * world_.mass(b), p); break;
    }
}

void ScenePhysics::addRelativeTorque(Rigidbody& rb, Vec3 t, ForceMode mode) {
    const BodyId b = bodyFor(rb);
    if (!b || world_.isKinematic(b)) return;
    // t is in the body's own axes. The Force case passes it on unturned to the world's relative
    // call; the other modes need it in world axes.
    const Vec3 worldTorque = world_.pose(b).rotation * t;
    switch (mode) {
    case ForceMode::Force: world_.addRelativeTorque(b, t); break;
    case ForceMode::Acceleration:
        // Applied at once as one step's worth of turning, without regard to inertia: 10 rad/s²
        // with a 0.02 s step adds 0.2 rad/s.
        world_.setAngularVelocity(b, world_.angularVelocity(b) + worldTorque * world_.stepSeconds());
        break;
    case ForceMode::VelocityChange: world_.setAngularVelocity(b, world_.angularVelocity(b) + worldTorque); break;
    case ForceMode::Impulse: {
        // The world has no angular impulse: a couple of opposite impulses about the centre of
        // mass gives exactly that change of angular momentum and no linear one.
        const float size = glm::length(worldTorque);
        // Also stops NaN, and keeps a zero torque from reaching normalize, which would divide by
        // zero.
        if (!(size > 0)) return;
        // The hint must not be parallel to the torque, or the cross product below vanishes. Torque
        // (0, 0, 2) takes kRight; (2, 0, 0) takes kUp.
        const Vec3 hint = std::abs(worldTorque.x) < 0.9f * size ? kRight : kUp;
        const Vec3 arm = glm::normalize(glm::cross(worldTorque, hint));
        // arm has unit length and is perpendicular to the torque, so each half contributes arm x
        // push, half the torque. For (0, 0, 2), arm is (0, 1, 0) and push (-1, 0, 0); each side
        // gives (0, 0, 1).
        const Vec3 push = glm::cross(worldTorque, arm) * 0.5f;
        const Aabb box = world_.worldAabb(world_.colliderOf(b));
        // A couple has the same moment about every point, so the box's middle serves even where it
        // is not exactly the centre of mass.
        const Vec3 mid = (box.min + box.max) * 0.5f;
        world_.addImpulseAtPoint(b, push, mid + arm);
        world_.addImpulseAtPoint(b, -push, mid - arm);
        break;
    }
    }
}

// ---------------------------------------------------------------- layer matrix

void ScenePhysics::readLayerMatrix() {
    const std::string file = engine_.assets().contentPath("physics.json");
    std::error_code ec;
    // The file is optional. With the error_code overload, a path that cannot be examined counts as
    // absent instead of throwing.
    if (!std::filesystem::exists(file, ec)) return;
    try {
        const json spec = readJsonFile(file);
        if (!spec.is_object()) throw SceneError(file + ": expected an object");
        std::vector<std::pair<int, int>> pairs;
        if (auto it = spec.find("ignoreLayerPairs"); it != spec.end()) {
            if (!it->is_array()) throw SceneError(file + ": \"ignoreLayerPairs\" must be a list of layer pairs");
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& p = (*it)[i];
                auto isLayer = [](const json& v) {
                    // The type test comes first because get<int> throws on a string; it also turns
                    // down 2.0, which is stored as a float.
                    return v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < kLayerCount;
                };
                // The size is checked before p[0] and p[1], since indexing a const json array past
                // its end is undefined. [3] fails here, while [3, 3] passes and stops a layer
                // colliding with itself.
                if (!p.is_array() || p.size() != 2 || !isLayer(p[0]) || !isLayer(p[1]))
                    throw SceneError(file + ": ignoreLayerPairs[" + std::to_string(i) +
                                     "] must be two layers from 0 to 31");
                pairs.emplace_back(p[0].get<int>(), p[1].get<int>());
            }
        }
        // Only a whole, valid file changes the matrix.
        for (auto [a, b] : pairs) world_.setLayersCollide(a, b, false);
    } catch (const SceneError& e) {
        // A rejected file is not fatal: the reason is logged and the matrix stays as it was.
        log(e.what());
    }
}

} // namespace sf
