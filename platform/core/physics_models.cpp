/*
 * Connects collider and rigid-body components to whichever PhysicsBackend service the engine
 * holds. Shape, trigger and body-flag changes are passed on while the component is active and
 * enabled, and queries go to the backend whenever there is one. Where it can't answer, bounds are
 * worked out from the transform and body velocities come from fields kept in Rigidbody. The
 * functions in the physics namespace wrap the same service for callers that hold an Engine, and
 * report no hit without a backend.
 */
#include "platform/core/physics_models.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"

namespace sf {

namespace {
// Looked up on each use rather than cached, and null when no backend is provided, so callers test
// the result before using it.
PhysicsBackend* backendOf(const Component& c) { return c.engine().service<PhysicsBackend>(); }
} // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::shapeChanged() {
    // A disabled collider is not reported, because it joins the world through onEnable, which
    // hands the backend the whole component.
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) b->colliderChanged(*this);
}

Bounds Collider::bounds() const {
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) return b->bounds(*this);
    // The box of the oriented shape box.
    const GameObject& o = gameObject();
    // Each column of the matrix is a local axis in world space with scale included. Adding the
    // absolute values of the columns times the half extents gives the furthest reach along each
    // world axis. A unit cube turned 45 degrees about y has columns of about 0.707 in x and z, so
    // ext is about (0.707, 0.5, 0.707).
    glm::mat4 m = o.localToWorld();
    Vec3 c = Vec3(m * glm::vec4(center, 1));
    Vec3 h = localHalfExtents();
    Vec3 ext{0};
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 col = Vec3(m[axis]) * h[axis];
        ext += glm::abs(col);
    }
    return {c - ext, c + ext};
}

// Passing true also accepts a body on an inactive object; the nearest one going upwards wins.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(true); }

void Collider::onEnable() {
    if (auto* b = backendOf(*this)) b->colliderEnabled(*this);
}
void Collider::onDisable() {
    if (auto* b = backendOf(*this)) b->colliderDisabled(*this);
}
// Not limited to enabled colliders, so the backend hears of the end of one that was disabled
// earlier too.
void Collider::onDestroy() {
    if (auto* b = backendOf(*this)) b->colliderDestroyed(*this);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider::size);
}
void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeCollider(t);
    t.field("radius", &SphereCollider::radius);
}
void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    describeCollider(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

void Rigidbody::setKinematic(bool k) {
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) b->rigidbodyChanged(*this);
}
// Change gravity through here at run time: writing the field directly does not notify the backend.
void Rigidbody::setUseGravity(bool g) {
    if (useGravity == g) return;
    useGravity = g;
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) b->rigidbodyChanged(*this);
}
Vec3 Rigidbody::velocity() const {
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) return b->velocity(*this);
    return velocity_;
}
void Rigidbody::setVelocity(Vec3 v) {
    // Stored even when a backend takes the value, so velocity() has something to return while the
    // body is disabled.
    velocity_ = v;
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) b->setVelocity(*this, v);
}
Vec3 Rigidbody::angularVelocity() const {
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) return b->angularVelocity(*this);
    return angularVelocity_;
}
void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) b->setAngularVelocity(*this, w);
}
// Without a backend only the linear velocity changes. With mass 2, a force of 10 and a step of
// 0.02 s, Force adds 0.1, Impulse 5, VelocityChange 10 and Acceleration 0.2. The lower limit on
// mass prevents division by zero.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) return b->addForce(*this, f, mode);
    if (isKinematic_) return;
    float dt = time().fixedDeltaTime;
    switch (mode) {
    case ForceMode::Force: velocity_ += f * dt / std::max(1e-6f, mass); break;
    case ForceMode::Impulse: velocity_ += f / std::max(1e-6f, mass); break;
    case ForceMode::VelocityChange: velocity_ += f; break;
    case ForceMode::Acceleration: velocity_ += f * dt; break;
    }
}
void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) return b->addForceAtPosition(*this, f, p, mode);
    // The fallback keeps no inertia, so the point of application is dropped and the body gains no
    // spin.
    addForce(f, mode);
}
void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) {
    if (auto* b = backendOf(*this); b && isActiveAndEnabled()) b->addRelativeTorque(*this, t, mode);
}
void Rigidbody::onEnable() {
    if (auto* b = backendOf(*this)) b->rigidbodyEnabled(*this);
}
void Rigidbody::onDisable() {
    if (auto* b = backendOf(*this)) b->rigidbodyDisabled(*this);
}
void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic_);
}

namespace physics {
bool raycast(Engine& e, Vec3 o, Vec3 d, float maxDistance, RaycastHit& hit, uint32_t mask) {
    auto* b = e.service<PhysicsBackend>();
    return b && b->raycast(o, d, maxDistance, hit, mask);
}
void raycastAll(Engine& e, Vec3 o, Vec3 d, float maxDistance, std::vector<RaycastHit>& hits, uint32_t mask) {
    // Cleared before the lookup, so a reused list does not keep old hits when there is no backend.
    hits.clear();
    if (auto* b = e.service<PhysicsBackend>()) b->raycastAll(o, d, maxDistance, hits, mask);
}
bool sphereCast(Engine& e, Vec3 o, float r, Vec3 d, float maxDistance, RaycastHit& hit, uint32_t mask) {
    auto* b = e.service<PhysicsBackend>();
    return b && b->sphereCast(o, r, d, maxDistance, hit, mask);
}
bool linecast(Engine& e, Vec3 from, Vec3 to, RaycastHit& hit, uint32_t mask) {
    auto* b = e.service<PhysicsBackend>();
    return b && b->linecast(from, to, hit, mask);
}
void ignoreCollision(Engine& e, Collider& a, Collider& b, bool ignore) {
    if (auto* p = e.service<PhysicsBackend>()) p->ignoreCollision(a, b, ignore);
}
} // namespace physics

} // namespace sf
