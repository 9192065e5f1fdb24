// Rigid-body half of PhysicsWorld: mass and motion flags, velocities, forces and poses.
#include <algorithm>

#include "platform/physics/physics_world.hpp"
#include "platform/physics/physics_world_state.hpp"

namespace sf {
namespace {

// Changes that alter mass or flags are made with the body out of the world, as Bullet expects.
template <typename Change>
void rebuildBody(PhysicsWorldState& s, ColliderRecord& r, Change change) {
    // A disabled body is out of the world when it gets here; remembering that keeps the change
    // from putting it back in.
    const bool wasInWorld = r.inWorld;
    if (wasInWorld) {
        s.removeFromWorld(r);
    }
    change(*r.body);
    // The change only writes BodyState; this call carries it over to Bullet. It also runs for a
    // body outside the world, so enabling it later finds flags and mass up to date.
    s.applyBodyFlags(r);
    if (wasInWorld) {
        s.addToWorld(r);
        r.rigid()->activate(true);
    }
}

} // namespace

Pose PhysicsWorld::interpolatedPose(BodyId id, float alpha) const {
    const ColliderRecord* r = state_->findBody(id);
    if (!r) {
        return {};
    }
    const BodyState& b = *r->body;
    // Clamping rules out extrapolation: with x at 2 before the step and 6 after it, alpha 0.25
    // gives 3, and alpha 1.5 gives 6.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    return {glm::mix(b.previous.position, b.current.position, alpha),
            glm::slerp(b.previous.rotation, b.current.rotation, alpha)};
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    ColliderRecord* r = state_->findBody(id);
    // Setting the current value again skips the rebuild. A shape containing a mesh is refused as
    // dynamic, and the body silently stays kinematic.
    if (!r || r->body->kinematic == kinematic || (!kinematic && r->shape->hasMesh())) {
        return;
    }
    rebuildBody(*state_, *r, [&](BodyState& b) { b.kinematic = kinematic; });
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const ColliderRecord* r = state_->findBody(id);
    return r && r->body->kinematic;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    if (ColliderRecord* r = state_->findBody(id)) {
        rebuildBody(*state_, *r, [&](BodyState& b) { b.useGravity = useGravity; });
    }
}

bool PhysicsWorld::usesGravity(BodyId id) const {
    const ColliderRecord* r = state_->findBody(id);
    return r && r->body->useGravity;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    if (ColliderRecord* r = state_->findBody(id)) {
        // The value is stored as given and mass() returns it unchanged; applyBodyFlags works out
        // what Bullet gets, which is zero while the body is kinematic.
        rebuildBody(*state_, *r, [&](BodyState& b) { b.mass = mass; });
    }
}

float PhysicsWorld::mass(BodyId id) const {
    const ColliderRecord* r = state_->findBody(id);
    return r ? r->body->mass : 0.0f;
}

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
    if (ColliderRecord* r = state_->findBody(id)) {
        r->rigid()->setLinearVelocity(toBt(velocity));
        // Bullet does not move a sleeping body, so a new velocity would have no effect until
        // something else woke it.
        r->rigid()->activate(true);
    }
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const ColliderRecord* r = state_->findBody(id);
    return r ? toGlm(r->rigid()->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 radiansPerSecond) {
    if (ColliderRecord* r = state_->findBody(id)) {
        r->rigid()->setAngularVelocity(toBt(radiansPerSecond));
        r->rigid()->activate(true);
    }
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const ColliderRecord* r = state_->findBody(id);
    return r ? toGlm(r->rigid()->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setMaxAngularVelocity(BodyId id, float radiansPerSecond) {
    if (ColliderRecord* r = state_->findBody(id)) {
        // This only stores the limit; CappedDynamicsWorld::integrateTransforms enforces it during
        // a step. Negative input becomes 0, which stops all turning.
        r->body->maxAngularVelocity = std::max(radiansPerSecond, 0.0f);
    }
}

float PhysicsWorld::maxAngularVelocity(BodyId id) const {
    const ColliderRecord* r = state_->findBody(id);
    return r ? r->body->maxAngularVelocity : 0.0f;
}

void PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
    if (ColliderRecord* r = state_->findBody(id)) {
        r->rigid()->applyCentralForce(toBt(force));
        r->rigid()->activate(true);
    }
}

void PhysicsWorld::addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
    if (ColliderRecord* r = state_->findBody(id)) {
        btRigidBody* rb = r->rigid();
        // Bullet wants the arm from the centre of mass, in world axes. For a body at (10,0,0), the
        // point (10,1,0) gives the arm (0,1,0), and a force of (5,0,0) there adds a torque of
        // (0,0,-5).
        rb->applyForce(toBt(force), toBt(worldPoint) - rb->getCenterOfMassPosition());
        rb->activate(true);
    }
}

void PhysicsWorld::addImpulse(BodyId id, glm::vec3 impulse) {
    if (ColliderRecord* r = state_->findBody(id)) {
        // Velocity changes at once by impulse times inverse mass: 6 on a mass of 2 adds 3. A
        // kinematic body has inverse mass zero, so it gains nothing.
        r->rigid()->applyCentralImpulse(toBt(impulse));
        r->rigid()->activate(true);
    }
}

void PhysicsWorld::addImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
    if (ColliderRecord* r = state_->findBody(id)) {
        btRigidBody* rb = r->rigid();
        rb->applyImpulse(toBt(impulse), toBt(worldPoint) - rb->getCenterOfMassPosition());
        rb->activate(true);
    }
}

void PhysicsWorld::addTorque(BodyId id, glm::vec3 torque) {
    if (ColliderRecord* r = state_->findBody(id)) {
        r->rigid()->applyTorque(toBt(torque));
        r->rigid()->activate(true);
    }
}

void PhysicsWorld::addRelativeTorque(BodyId id, glm::vec3 localTorque) {
    if (ColliderRecord* r = state_->findBody(id)) {
        btRigidBody* rb = r->rigid();
        // The basis turns body axes into world axes: for a body rotated 90 degrees about z, a
        // local x torque acts along world y.
        rb->applyTorque(rb->getWorldTransform().getBasis() * toBt(localTorque));
        rb->activate(true);
    }
}

void PhysicsWorld::setAllowSleep(BodyId id, bool allow) {
    if (ColliderRecord* r = state_->findBody(id)) {
        r->body->allowSleep = allow;
        // A kinematic body must keep DISABLE_DEACTIVATION, so for it the choice is just stored,
        // and applyBodyFlags uses it once the body turns dynamic.
        if (!r->body->kinematic) {
            // The forced variant is needed because setActivationState does not replace
            // DISABLE_DEACTIVATION.
            r->rigid()->forceActivationState(allow ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        }
    }
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    const ColliderRecord* r = state_->findBody(id);
    // A body that merely wants to sleep (WANTS_DEACTIVATION) still counts as awake.
    return r && r->rigid()->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wakeUp(BodyId id) {
    if (ColliderRecord* r = state_->findBody(id)) {
        r->rigid()->activate(true);
    }
}

} // namespace sf
