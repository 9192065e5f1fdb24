// Binding half of ScenePhysics: colliders and bodies joining and leaving the world, the step,
// pose exchange with the scene, and trigger delivery.
#include "platform/physics/scene/scene_physics.hpp"

#include <algorithm>

#include "platform/physics/scene/character_controller.hpp"

namespace sf {
namespace {

// A kinematic object that moves farther than this within one step has jumped (a spawn, a
// respawn) rather than travelled: it is teleported and pushes nothing on the way.
constexpr float kJumpDistance = 5.0f;

Pose scenePose(const GameObject& o) { return {o.position(), o.rotation()}; }
bool samePose(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }
Vec3 absScale(const GameObject& o) { return glm::abs(o.lossyScale()); }

Shape shapeOf(const Collider& c, Vec3 s) {
    if (auto* cc = dynamic_cast<const CharacterController*>(&c))
        return CapsuleShape{cc->settings().radius, cc->settings().height};
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return BoxShape{b->size * 0.5f * s};
    if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) return SphereShape{sp->radius * std::max({s.x, s.y, s.z})};
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c))
        return CapsuleShape{cap->radius * std::max(s.x, s.z), cap->height * s.y};
    return BoxShape{c.localHalfExtents() * s}; // any other kind of collider acts as its box
}

// The enabled Rigidbody a collider moves with, if any.
Rigidbody* bodyOfCollider(const Collider& c) {
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;
    Rigidbody* rb = c.attachedRigidbody();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

void call(Component& c, TriggerEventKind kind, Collider& other) {
    switch (kind) {
    case TriggerEventKind::Enter: c.onTriggerEnter(other); break;
    case TriggerEventKind::Stay: c.onTriggerStay(other); break;
    case TriggerEventKind::Leave: c.onTriggerExit(other); break;
    }
}

// Every running component of the object hears the event. Indexed, because a handler may add
// components (the list only shrinks at the end of the frame).
void callObject(GameObject& o, TriggerEventKind kind, Collider& other) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component& c = *o.components()[i];
        if (c.isActiveAndEnabled()) call(c, kind, other);
    }
}

} // namespace

ScenePhysics::ScenePhysics(Engine& engine) : engine_(engine) {
    readLayerMatrix();
    engine_.provide<PhysicsBackend>(this);
    engine_.provide<ScenePhysics>(this);
    engine_.addModule(this);
    // Colliders that were already running when the module was made join now.
    for (Component* c : std::vector<Component*>(engine_.allComponents()))
        if (auto* col = dynamic_cast<Collider*>(c); col && col->isActiveAndEnabled()) addCollider(*col);
}

ScenePhysics::~ScenePhysics() {
    engine_.removeModule(this);
    if (engine_.service<PhysicsBackend>() == this) engine_.provide<PhysicsBackend>(nullptr);
    if (engine_.service<ScenePhysics>() == this) engine_.provide<ScenePhysics>(nullptr);
}

ScenePhysics::Entry* ScenePhysics::entry(ColliderId id) { return id.value < byId_.size() ? byId_[id.value] : nullptr; }
const ScenePhysics::Entry* ScenePhysics::entry(ColliderId id) const {
    return id.value < byId_.size() ? byId_[id.value] : nullptr;
}

ColliderId ScenePhysics::colliderId(const Collider& c) const {
    auto it = ids_.find(&c);
    return it == ids_.end() ? ColliderId{} : it->second;
}

BodyId ScenePhysics::bodyFor(const Rigidbody& rb) const {
    auto it = bodies_.find(&rb);
    return it == bodies_.end() ? BodyId{} : world_.bodyOf(it->second);
}

// ---------------------------------------------------------------- joining and leaving

void ScenePhysics::addCollider(Collider& c) {
    if (ids_.count(&c)) return;
    GameObject& o = c.gameObject();
    Entry e;
    e.collider = &c;
    e.object = &o;
    e.objectId = o.id();
    e.synced = scenePose(o);
    e.scale = absScale(o);
    e.layer = o.layer;
    e.halfExtents = c.localHalfExtents();
    e.center = c.center;
    ColliderDesc d;
    d.shape = shapeOf(c, e.scale);
    d.pose = e.synced;
    d.center = c.center * o.lossyScale();
    d.layer = o.layer;
    d.trigger = c.isTrigger();
    d.user = &c;

    ColliderId id;
    Rigidbody* rb = bodyOfCollider(c);
    if (dynamic_cast<CharacterController*>(&c)) {
        d.trigger = false;
        BodyDesc b;
        b.kinematic = true;
        b.allowSleep = false;
        id = world_.colliderOf(world_.addBody(d, b));
        e.kind = Kind::Character;
    } else if (rb && &rb->gameObject() == &o && !bodies_.count(rb)) {
        BodyDesc b;
        b.mass = rb->mass;
        b.kinematic = rb->isKinematic();
        b.useGravity = rb->useGravity;
        b.maxAngularVelocity = rb->maxAngularVelocity;
        b.linearDamping = rb->drag;
        b.angularDamping = rb->angularDrag;
        id = world_.colliderOf(world_.addBody(d, b));
        e.kind = Kind::Body;
        e.rigidbody = rb;
        e.mass = rb->mass;
        e.maxAngularVelocity = rb->maxAngularVelocity;
        e.kinematic = rb->isKinematic();
        e.gravity = rb->useGravity;
        bodies_[rb] = id;
    } else if (rb) {
        BodyDesc b;
        b.kinematic = true;
        b.allowSleep = false;
        id = world_.colliderOf(world_.addBody(d, b));
        e.kind = Kind::Follower;
        e.rigidbody = rb;
    } else {
        id = world_.addCollider(d);
    }
    // The colliders of one body never push each other.
    if (rb)
        for (const Live& other : live_)
            if (other.entry->live && other.entry->rigidbody == rb) world_.ignoreCollision(id, other.id);
    for (auto& [a, b] : ignored_) {
        const Collider* partner = a == &c ? b : b == &c ? a : nullptr;
        if (auto pid = ids_.find(partner); partner && pid != ids_.end()) world_.ignoreCollision(id, pid->second);
    }
    Entry& added = entries_.emplace(id.value, e).first->second;
    if (byId_.size() <= id.value) byId_.resize(id.value + 1, nullptr);
    byId_[id.value] = &added;
    ids_[&c] = id;
    live_.push_back({id, &added}); // ids only grow, so live_ stays in creation order
}

void ScenePhysics::removeCollider(Collider& c) {
    auto it = ids_.find(&c);
    if (it == ids_.end()) return;
    const ColliderId id = it->second;
    ids_.erase(it);
    Entry& e = entries_.at(id.value);
    if (e.kind == Kind::Body) bodies_.erase(e.rigidbody);
    world_.remove(id);
    e.live = false; // leaves live_ at the next step
    // The world reports this collider's Leaves at the start of the next step's events.
    e.purgeAfterStep = steps_ + 1;
    retired_.push_back(id);
    if (c.destroyPending()) {
        // It will be gone before the next step: its Leaves are heard now, while it exists.
        deliverLeavesNow(id);
        entries_.at(id.value).doomed = true;
        forgetIgnoredPairs(&c);
    } else {
        ++owingLeaves_;
    }
}

void ScenePhysics::rebuildBodyColliders(Rigidbody& rb) {
    std::vector<Collider*> changed;
    GameObject& root = rb.gameObject();
    for (const Live& l : live_) {
        const Entry& e = *l.entry;
        if (!e.live || e.kind == Kind::Character || (e.object != &root && !e.object->isChildOf(root))) continue;
        if (e.rigidbody != bodyOfCollider(*e.collider) || (e.kind == Kind::Follower && e.object == &root))
            changed.push_back(e.collider);
    }
    for (Collider* c : changed) {
        removeCollider(*c);
        addCollider(*c);
    }
}

void ScenePhysics::forgetIgnoredPairs(const Collider* gone) {
    // Compared as addresses only: the collider may already be gone.
    if (ignored_.empty()) return;
    std::erase_if(ignored_, [&](const auto& p) { return p.first == gone || p.second == gone; });
}

void ScenePhysics::colliderEnabled(Collider& c) { addCollider(c); }
void ScenePhysics::colliderDisabled(Collider& c) { removeCollider(c); }

void ScenePhysics::colliderDestroyed(Collider& c) {
    // A collider that left the world earlier (disabled, hidden) still owes its Leaves and
    // its ignored pairs; settle both while it exists.
    for (std::size_t i = 0; owingLeaves_ > 0 && i < retired_.size(); ++i) {
        const ColliderId id = retired_[i];
        if (Entry& e = entries_.at(id.value); e.doomed || e.collider != &c) continue;
        deliverLeavesNow(id);
        entries_.at(id.value).doomed = true;
        --owingLeaves_;
    }
    forgetIgnoredPairs(&c);
}

void ScenePhysics::colliderChanged(Collider& c) {
    const ColliderId id = colliderId(c);
    if (!id) return;
    Entry& e = entries_.at(id.value);
    if (e.halfExtents != c.localHalfExtents() || e.center != c.center || e.scale != absScale(*e.object)) {
        rebuildKeepingMotion(c);
        return;
    }
    if (e.kind != Kind::Character && world_.isTrigger(id) != c.isTrigger()) world_.setTrigger(id, c.isTrigger());
    if (e.layer != e.object->layer) {
        e.layer = e.object->layer;
        world_.setLayer(id, e.layer);
    }
}

void ScenePhysics::rigidbodyEnabled(Rigidbody& rb) { rebuildBodyColliders(rb); }

void ScenePhysics::rigidbodyDisabled(Rigidbody& rb) {
    // A hidden or destroyed object takes its colliders out by itself.
    if (rb.gameObject().destroyPending() || !rb.gameObject().activeInHierarchy()) return;
    rebuildBodyColliders(rb);
}

void ScenePhysics::rigidbodyChanged(Rigidbody& rb) {
    auto it = bodies_.find(&rb);
    if (it != bodies_.end()) pushBodySettings(it->second, entries_.at(it->second.value), true);
}

void ScenePhysics::pushBodySettings(ColliderId id, Entry& e, bool force) {
    const Rigidbody& rb = *e.rigidbody;
    const BodyId b = world_.bodyOf(id);
    if (force || rb.isKinematic() != e.kinematic) world_.setKinematic(b, e.kinematic = rb.isKinematic());
    if (force || rb.useGravity != e.gravity) world_.setUseGravity(b, e.gravity = rb.useGravity);
    if (force || rb.mass != e.mass) world_.setMass(b, e.mass = rb.mass);
    if (force || rb.maxAngularVelocity != e.maxAngularVelocity)
        world_.setMaxAngularVelocity(b, e.maxAngularVelocity = rb.maxAngularVelocity);
}

// ---------------------------------------------------------------- the step

void ScenePhysics::physicsStep(Engine&) {
    syncBeforeStep();
    ++steps_;
    world_.step();
    writeBackAfterStep();
    deliverEvents();
    purgeRetired();
}

void ScenePhysics::render(Engine&) {
    for (std::size_t i = 0; i < retired_.size(); ++i) {
        Entry& e = entries_.at(retired_[i].value);
        if (e.doomed) continue;
        const Collider* c = resolve(e);
        if (c && !c->destroyPending()) continue;
        if (c) deliverLeavesNow(retired_[i]);
        Entry& gone = entries_.at(retired_[i].value);
        gone.doomed = true;
        --owingLeaves_;
        forgetIgnoredPairs(gone.collider);
    }
}

void ScenePhysics::sceneActivated(Engine&) { world_.settle(); }

void ScenePhysics::syncPose(const Collider& c) {
    if (const ColliderId id = colliderId(c)) syncEntry(id, entries_.at(id.value));
}

void ScenePhysics::syncEntry(ColliderId id, Entry& e) {
    const Pose p = scenePose(*e.object);
    if (samePose(p, e.synced)) return;
    const bool travels = e.kind == Kind::Character || e.kind == Kind::Follower || (e.kind == Kind::Body && e.kinematic);
    if (travels && glm::distance(p.position, e.synced.position) <= kJumpDistance) world_.setPose(id, p);
    else world_.teleport(id, p);
    e.synced = p;
}

void ScenePhysics::syncBeforeStep() {
    rebuild_.clear();
    // Only colliders whose object (or an ancestor) changed its transform since the last
    // step have their world pose worked out and compared.
    const std::uint64_t epoch = engine_.nextPoseEpoch();
    for (const Live& l : live_) {
        Entry& e = *l.entry;
        if (!e.live) continue;
        if (e.kind == Kind::Body) pushBodySettings(l.id, e, false);
        if (e.object->layer != e.layer) {
            e.layer = e.object->layer;
            world_.setLayer(l.id, e.layer);
        }
        const std::uint64_t version = e.object->worldVersion(epoch);
        if (version == e.seenVersion) continue;
        e.seenVersion = version;
        if (absScale(*e.object) != e.scale) rebuild_.push_back(e.collider);
        // A dynamic body moved by game code jumps there and keeps its velocity.
        syncEntry(l.id, e);
    }
    for (Collider* c : rebuild_) rebuildKeepingMotion(*c);
}

void ScenePhysics::rebuildKeepingMotion(Collider& c) {
    // A body made again for a new scale or shape goes on moving as it did: a shell thrown and
    // then rescaled under the weapon that threw it keeps its throw.
    const ColliderId old = colliderId(c);
    const Entry* e = old ? entry(old) : nullptr;
    const bool moving = e && e->kind == Kind::Body && !e->kinematic;
    const BodyId before = moving ? world_.bodyOf(old) : BodyId{};
    const glm::vec3 v = moving ? world_.velocity(before) : glm::vec3(0);
    const glm::vec3 w = moving ? world_.angularVelocity(before) : glm::vec3(0);
    removeCollider(c);
    addCollider(c);
    if (!moving) return;
    if (const ColliderId now = colliderId(c)) {
        const BodyId after = world_.bodyOf(now);
        world_.setVelocity(after, v);
        world_.setAngularVelocity(after, w);
    }
}

void ScenePhysics::writeBackAfterStep() {
    for (const Live& l : live_) {
        Entry& e = *l.entry;
        if (!e.live || e.kind != Kind::Body || e.kinematic) continue;
        const Pose p = world_.pose(l.id);
        e.object->setPosition(p.position);
        e.object->setRotation(p.rotation);
        // Read back what the scene holds, so rounding in the hierarchy is not taken for a move.
        e.synced = scenePose(*e.object);
    }
}

void ScenePhysics::deliverEvents() {
    const std::vector<TriggerEvent>& events = world_.triggerEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const TriggerEvent ev = events[i];
        deliver(ev.trigger, ev.other, ev.kind);
    }
}

Collider* ScenePhysics::resolve(const Entry& e) const {
    if (e.live) return e.collider;
    if (e.doomed) return nullptr;
    // Out of the world since the last step: it may have been destroyed meanwhile.
    const auto& all = engine_.allComponents();
    if (std::find(all.begin(), all.end(), e.collider) == all.end()) return nullptr;
    return e.collider->gameObject().id() == e.objectId ? e.collider : nullptr;
}

void ScenePhysics::deliver(ColliderId trigger, ColliderId other, TriggerEventKind kind) {
    const Entry* te = entry(trigger);
    const Entry* oe = entry(other);
    if (!te || !oe) return;
    if (kind == TriggerEventKind::Enter) inside_.push_back({trigger, other});
    if (kind == TriggerEventKind::Leave)
        std::erase_if(inside_, [&](const InsidePair& p) { return p.trigger == trigger && p.other == other; });
    Collider* tc = resolve(*te);
    Collider* oc = resolve(*oe);
    if (!tc || !oc) return;
    // Two triggers report each other both ways; each direction speaks to its own trigger only.
    const bool otherIsTrigger = oe->live ? world_.isTrigger(other) : oc->isTrigger();
    GameObject& otherObject = oc->gameObject();
    callObject(tc->gameObject(), kind, *oc);
    if (!otherIsTrigger) callObject(otherObject, kind, *tc);
}

void ScenePhysics::deliverLeavesNow(ColliderId gone) {
    std::vector<InsidePair> pairs;
    for (const InsidePair& p : inside_)
        if (p.trigger == gone || p.other == gone) pairs.push_back(p);
    for (const InsidePair& p : pairs) deliver(p.trigger, p.other, TriggerEventKind::Leave);
}

void ScenePhysics::dropDeadLive() {
    std::erase_if(live_, [](const Live& l) { return !l.entry->live; });
}

void ScenePhysics::purgeRetired() {
    if (retired_.empty()) return;
    dropDeadLive(); // before their entries go
    std::erase_if(retired_, [&](ColliderId id) {
        const Entry& e = entries_.at(id.value);
        if (e.purgeAfterStep > steps_) return false;
        if (!e.doomed) --owingLeaves_;
        entries_.erase(id.value);
        byId_[id.value] = nullptr;
        std::erase_if(inside_, [&](const InsidePair& p) { return p.trigger == id || p.other == id; });
        return true;
    });
}

Pose ScenePhysics::interpolatedPose(const Rigidbody& rb) const {
    const BodyId b = bodyFor(rb);
    if (!b) return scenePose(rb.gameObject());
    const Time& t = engine_.time();
    const float alpha = t.fixedDeltaTime > 0 ? static_cast<float>((t.time - t.fixedTime) / t.fixedDeltaTime) : 1.0f;
    return world_.interpolatedPose(b, alpha);
}

} // namespace sf
