/*
 * Keeps colliders as records found by id and turns each call into changes on their Bullet objects.
 * Adding one fills a record, builds its object and then enlists it; later calls look it up, and an
 * unknown id changes nothing or yields a neutral value. Changes of layer or trigger kind take the
 * object out of the world and put it back. A step drops the previous trigger events, simulates,
 * records the bodies' poses and then updates the triggers, so events must be read before the next
 * step.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/physics_world_state.hpp"

namespace sf {
namespace {

// A bad layer falls back to 0 instead of failing, so the result can be used as an index and a bit
// number.
int clampLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        log("physics: layer " + std::to_string(layer) + " is outside 0..31; using layer 0");
        return 0;
    }
    return layer;
}

// Keeps the list in order and free of duplicates, which the binary searches rely on; ignoring the
// same pair twice leaves one entry.
void insertSorted(std::vector<ColliderId>& ids, ColliderId id) {
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) {
        ids.insert(it, id);
    }
}

// An id that is not in the list is passed over, so callers need not check first.
void eraseSorted(std::vector<ColliderId>& ids, ColliderId id) {
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it != ids.end() && *it == id) {
        ids.erase(it);
    }
}

} // namespace

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<PhysicsWorldState>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step() {
    PhysicsWorldState& s = *state_;
    // Events queued between steps become this step's. Clearing first means the swap leaves the
    // queue empty, so none is delivered twice.
    s.events.clear();
    s.events.swap(s.pending);
    // One fixed step, no sub-stepping or interpolation inside Bullet: the frame loop counts steps.
    s.world->stepSimulation(s.stepSeconds, 0, s.stepSeconds);
    // Every id here must have a live record, as the lookup is not checked; remove takes the id out
    // of this list before it frees the record.
    for (ColliderId id : s.bodies) {
        ColliderRecord& r = *s.find(id);
        r.body->previous = r.body->current;
        r.body->current = s.objectPose(r);
    }
    s.updateTriggers();
}

float PhysicsWorld::stepSeconds() const { return state_->stepSeconds; }
void PhysicsWorld::setStepSeconds(float seconds) { state_->stepSeconds = seconds; }

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    state_->world->setGravity(toBt(gravity));
    // Bullet stores gravity in each body, and the world's own call passes over sleeping ones. They
    // are set here and woken, or they would hang still under the new gravity.
    for (ColliderId id : state_->bodies) {
        ColliderRecord& r = *state_->find(id);
        if (r.body->useGravity) {
            r.rigid()->setGravity(toBt(gravity));
            r.rigid()->activate(true);
        }
    }
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(state_->world->getGravity()); }

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return state_->events; }

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    a = clampLayer(a);
    b = clampLayer(b);
    auto& m = state_->layerMatrix;
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // The matrix is kept symmetric: for layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2.
    m[ua] = collide ? m[ua] | layerBit(b) : m[ua] & ~layerBit(b);
    m[ub] = collide ? m[ub] | layerBit(a) : m[ub] & ~layerBit(a);
    // Re-adding refreshes the broadphase filters and drops pairs that no longer qualify.
    for (auto& r : state_->records) {
        // The slots of removed colliders are null.
        if (r && r->inWorld && (r->layer == a || r->layer == b)) {
            state_->removeFromWorld(*r);
            state_->addToWorld(*r);
        }
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return (state_->mask(clampLayer(a)) & layerBit(clampLayer(b))) != 0;
}

std::uint32_t PhysicsWorld::collisionMask(int layer) const { return state_->mask(clampLayer(layer)); }

std::unique_ptr<ColliderRecord> PhysicsWorld::newRecord(const ColliderDesc& desc) const {
    auto r = std::make_unique<ColliderRecord>();
    // The id is the index of the next slot, so a record has to be enlisted before another is made.
    r->id = ColliderId{static_cast<std::uint32_t>(state_->records.size())};
    r->shape = OwnedShape::build(desc.shape);
    r->centerOffset = btTransform(btQuaternion::getIdentity(), toBt(desc.center));
    r->layer = clampLayer(desc.layer);
    r->trigger = desc.trigger;
    r->enabled = desc.enabled;
    r->friction = desc.friction;
    r->restitution = desc.restitution;
    r->user = desc.user;
    return r;
}

ColliderId PhysicsWorld::addCollider(const ColliderDesc& desc) {
    PhysicsWorldState& s = *state_;
    auto record = newRecord(desc);
    ColliderRecord& r = *record;
    s.buildObject(r, s.shapeTransform(r, desc.pose));
    // Moving the pointer does not move the record, so `r` still refers to it on the next line.
    s.enlist(std::move(record));
    return r.id;
}

BodyId PhysicsWorld::addBody(const ColliderDesc& collider, const BodyDesc& desc) {
    PhysicsWorldState& s = *state_;
    auto record = newRecord(collider);
    ColliderRecord& r = *record;
    // The body state is filled in before buildObject, which gets only the record and a transform
    // to work from; the choice of kinematic therefore comes first too.
    r.body = std::make_unique<BodyState>();
    BodyState& b = *r.body;
    b.mass = desc.mass;
    b.kinematic = desc.kinematic;
    if (r.shape->hasMesh() && !b.kinematic) {
        log("physics: a triangle mesh cannot move as a dynamic body; body " + std::to_string(r.id.value) +
            " is made kinematic");
        b.kinematic = true;
    }
    b.useGravity = desc.useGravity;
    b.allowSleep = desc.allowSleep;
    b.maxAngularVelocity = desc.maxAngularVelocity;
    // Both poses start equal, so blending between them before the first step shows no movement.
    b.current = b.previous = collider.pose;
    s.buildObject(r, s.shapeTransform(r, collider.pose));
    btRigidBody* rb = r.rigid();
    s.applyBodyFlags(r);
    rb->setDamping(desc.linearDamping, desc.angularDamping);
    rb->setLinearVelocity(toBt(desc.velocity));
    rb->setAngularVelocity(toBt(desc.angularVelocity));
    if (desc.continuousCollision) {
        btVector3 centre;
        btScalar radius = 0.0f;
        r.shape->root()->getBoundingSphere(centre, radius);
        // Bullet sweeps a body only when it moves further than the threshold in a step: a bounding
        // radius of 0.1 gives a threshold of 0.05 and a swept sphere of 0.04.
        rb->setCcdMotionThreshold(radius * 0.5f);
        rb->setCcdSweptSphereRadius(radius * 0.4f);
    }
    s.bodies.push_back(r.id);
    s.enlist(std::move(record));
    return BodyId{r.id.value};
}

void PhysicsWorld::remove(ColliderId id) {
    PhysicsWorldState& s = *state_;
    ColliderRecord* r = s.find(id);
    if (!r) {
        return;
    }
    s.leaveAllPairs(*r);
    if (r->inWorld) {
        s.removeFromWorld(*r);
    }
    // Each partner's Bullet object holds a pointer to this one, so the link is undone on their
    // side before the object is freed. Only their lists are edited, not the one being walked.
    for (ColliderId other : r->ignored) {
        if (ColliderRecord* o = s.find(other)) {
            o->object->setIgnoreCollisionCheck(r->object.get(), false);
            eraseSorted(o->ignored, id);
        }
    }
    eraseSorted(s.triggers, id);
    eraseSorted(s.bodies, id);
    // The slot is emptied but stays in place, so other ids keep their index and this one is not
    // handed out again.
    s.records[id.value].reset();
}

void PhysicsWorld::settle() { state_->broadphase.settle(); }

bool PhysicsWorld::contains(ColliderId id) const { return state_->find(id) != nullptr; }

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    ColliderRecord* r = state_->find(id);
    // Returning when nothing changes keeps an object from being added to the world twice.
    if (!r || r->enabled == enabled) {
        return;
    }
    r->enabled = enabled;
    if (enabled) {
        state_->addToWorld(*r);
        if (r->isBody()) {
            // A body that had fallen asleep before it was disabled would otherwise stay asleep.
            r->rigid()->activate(true);
        }
    } else {
        // The pairs are left while the object is still in the world, as in remove.
        state_->leaveAllPairs(*r);
        state_->removeFromWorld(*r);
    }
}

bool PhysicsWorld::enabled(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    return r && r->enabled;
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
    PhysicsWorldState& s = *state_;
    ColliderRecord* r = s.find(id);
    if (!r || r->trigger == trigger) {
        return;
    }
    if (!trigger) {
        for (ColliderId other : r->inside) {
            // Queued rather than put among the current events, which the next step clears before
            // anyone could count on them; this way they arrive with that step.
            s.pending.push_back({id, other, TriggerEventKind::Leave});
        }
        r->inside.clear();
    }
    const bool wasInWorld = r->inWorld;
    // Taken out before its flags or its object change, and put back at the end only if it was in
    // the world, so a disabled collider stays out.
    if (wasInWorld) {
        s.removeFromWorld(*r);
    }
    r->trigger = trigger;
    if (r->isBody()) {
        s.applyBodyFlags(*r);
    } else {
        // Static triggers are ghost objects and solid statics plain objects: rebuild in place.
        const btTransform transform = r->object->getWorldTransform();
        // The partners point to the object about to be replaced, so they let go of it first.
        for (ColliderId other : r->ignored) {
            if (ColliderRecord* o = s.find(other)) {
                o->object->setIgnoreCollisionCheck(r->object.get(), false);
            }
        }
        s.buildObject(*r, transform);
    }
    if (trigger) {
        insertSorted(s.triggers, id);
    } else {
        eraseSorted(s.triggers, id);
    }
    if (wasInWorld) {
        s.addToWorld(*r);
    }
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    return r && r->trigger;
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
    ColliderRecord* r = state_->find(id);
    if (!r) {
        return;
    }
    r->layer = clampLayer(layer);
    // The world files an object under its layer when it is added, so a new layer takes effect only
    // by adding it again. A disabled collider just stores it.
    if (r->inWorld) {
        state_->removeFromWorld(*r);
        state_->addToWorld(*r);
    }
}

int PhysicsWorld::layer(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    // An unknown id reads like a collider on layer 0; contains tells the two apart.
    return r ? r->layer : 0;
}

void* PhysicsWorld::user(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    return r ? r->user : nullptr;
}

void PhysicsWorld::setUser(ColliderId id, void* user) {
    if (ColliderRecord* r = state_->find(id)) {
        r->user = user;
    }
}

BodyId PhysicsWorld::bodyOf(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    return r && r->isBody() ? BodyId{id.value} : BodyId{};
}

Aabb PhysicsWorld::worldAabb(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    if (!r) {
        return {};
    }
    btVector3 lo, hi;
    // Worked out from the present transform, so it also holds for a disabled collider and right
    // after a move.
    r->shape->root()->getAabb(r->object->getWorldTransform(), lo, hi);
    return {toGlm(lo), toGlm(hi)};
}

Pose PhysicsWorld::pose(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    return r ? state_->objectPose(*r) : Pose{};
}

void PhysicsWorld::setPose(ColliderId id, const Pose& pose) {
    ColliderRecord* r = state_->find(id);
    if (!r) {
        return;
    }
    // The stored previous and current poses are left alone here; the next step shifts them and
    // reads the new one. Static colliders and dynamic bodies are teleported instead.
    if (r->isBody() && r->body->kinematic) {
        // Bullet derives the kinematic velocity from the last step's pose to this one.
        r->object->setWorldTransform(state_->shapeTransform(*r, pose));
        if (r->inWorld) {
            state_->world->updateSingleAabb(r->object.get());
        }
        return;
    }
    teleport(id, pose);
}

void PhysicsWorld::teleport(ColliderId id, const Pose& pose) {
    ColliderRecord* r = state_->find(id);
    if (!r) {
        return;
    }
    const btTransform t = state_->shapeTransform(*r, pose);
    r->object->setWorldTransform(t);
    // Bullet measures kinematic velocity from this transform, so moving it along keeps the jump
    // from counting as speed.
    r->object->setInterpolationWorldTransform(t);
    if (r->isBody()) {
        // Equal poses keep a blend between steps from drawing the body along the way it jumped.
        r->body->previous = r->body->current = pose;
        r->rigid()->activate(true);
    }
    if (r->inWorld) {
        state_->world->updateSingleAabb(r->object.get());
    }
}

void PhysicsWorld::ignoreCollision(ColliderId a, ColliderId b, bool ignore) {
    PhysicsWorldState& s = *state_;
    ColliderRecord* ra = s.find(a);
    ColliderRecord* rb = s.find(b);
    if (!ra || !rb || ra == rb) {
        return;
    }
    // Bullet keeps the exception on each object separately, so it is set both ways. The id lists
    // record it as well, so that remove and setTrigger can find the partners.
    ra->object->setIgnoreCollisionCheck(rb->object.get(), ignore);
    rb->object->setIgnoreCollisionCheck(ra->object.get(), ignore);
    if (ignore) {
        insertSorted(ra->ignored, b);
        insertSorted(rb->ignored, a);
    } else {
        eraseSorted(ra->ignored, b);
        eraseSorted(rb->ignored, a);
    }
    // Contacts already found between the two would otherwise linger for a step.
    for (ColliderRecord* r : {ra, rb}) {
        if (r->inWorld) {
            s.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r->object->getBroadphaseHandle(),
                                                                         &s.dispatcher);
        }
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return *state_->world; }
const btDiscreteDynamicsWorld& PhysicsWorld::bullet() const { return *state_->world; }

// An unknown id gives null, which matches no object in the mover's filters, so a character without
// a collider excludes nothing.
const btCollisionObject* PhysicsWorld::bulletObject(ColliderId id) const {
    const ColliderRecord* r = state_->find(id);
    return r ? r->object.get() : nullptr;
}

} // namespace sf
