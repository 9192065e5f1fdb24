#include "platform/kit/arrow_projectile.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/hit_rules.hpp"

namespace sf {

Rigidbody* ArrowProjectile::body() const { return gameObject().getComponent<Rigidbody>(); }
BoxCollider* ArrowProjectile::box() const { return gameObject().getComponent<BoxCollider>(); }

Vec3 ArrowProjectile::tip() const { return gameObject().position() + gameObject().forward() * tipLength; }

void ArrowProjectile::awake() {
    hits_.reserve(16);
    renderers_ = gameObject().getComponentsInChildren<Renderer>(true);
}

void ArrowProjectile::showRenderers(bool shown) {
    shown_ = shown;
    for (Renderer* r : renderers_) r->setEnabled(shown);
}

void ArrowProjectile::spawned() {
    shown_ = true; // the pool shows what it spawns
    flying_ = stuck_ = false;
    stuckIn_ = nullptr;
}

void ArrowProjectile::recycled() {
    flying_ = stuck_ = false;
    falling = wasFalling_ = false;
    stuckIn_ = nullptr;
    if (BoxCollider* b = box(); b && !b->isTrigger()) b->setTrigger(true);
}

void ArrowProjectile::Initialize() {
    falling = wasFalling_ = false;
    stuck_ = false;
    stuckIn_ = nullptr;
    flying_ = true;
    damageAddAmt = 0;
    velFactor = 1;
    visibleDelay = 0;
    launchTime_ = time().time;
    launchPosition_ = gameObject().position();
    // Looked up at the first launch: the pool makes its arrows before the player is about.
    if (!shooter_) shooter_ = engine().findWithTag("Player");
    if (Rigidbody* rb = body()) {
        if (rb->isKinematic()) rb->setKinematic(false);
        rb->setVelocity(Vec3{0});
        rb->setAngularVelocity(Vec3{0});
    }
    // In flight the arrow passes through nothing and bounces off nothing: what it meets is
    // found by its own test ahead, each physics step.
    if (BoxCollider* b = box(); b && !b->isTrigger()) b->setTrigger(true);
    showRenderers(false);
}

void ArrowProjectile::fixedUpdate() {
    if (falling && !wasFalling_) {
        // Let loose from a body that was taken away: lies where it falls until recycled.
        wasFalling_ = true;
        stuck_ = flying_ = false;
        stuckIn_ = nullptr;
        stuckTime_ = time().time;
    }
    if (!flying_) return;
    Rigidbody* rb = body();
    if (!rb) return;
    const Vec3 v = rb->velocity();
    const float speed = glm::length(v);
    if (speed < 1e-4f) return;
    const Vec3 dir = v / speed;
    // Nose into the wind.
    gameObject().setRotation(lookRotation(dir, std::abs(dir.y) > 0.99f ? kForward : kUp));
    // What the tip will cross during this step.
    const float reach = speed * time().fixedDeltaTime + 0.05f;
    hits_.clear();
    physics::raycastAll(engine(), tip() - dir * 0.05f, dir, reach, hits_, hitMask);
    for (const RaycastHit& h : hits_) {
        if (!h.collider || h.collider->isTrigger()) continue;
        GameObject* o = h.gameObject();
        if (o == &gameObject() || (o && o->tag == "Player")) continue;
        if (&h.collider->gameObject() == &gameObject()) continue;
        strike(h, dir);
        return;
    }
}

void ArrowProjectile::strike(const RaycastHit& hit, Vec3 dir) {
    flying_ = false;
    stuck_ = true;
    stuckIn_ = hit.collider;
    stuckTime_ = time().time;
    Rigidbody* rb = body();
    // The bow works the factor out as a quotient of its force; a bow with no force of its own
    // hands over 0 / 0, which must not reach the struck body as a push.
    const float speedShare = std::isfinite(velFactor) ? std::clamp(velFactor, 0.25f, 1.0f) : 1.0f;
    if (rb) {
        rb->setVelocity(Vec3{0});
        rb->setAngularVelocity(Vec3{0});
        rb->setKinematic(true);
    }
    // The tip a little way into what it struck.
    gameObject().setRotation(lookRotation(dir, std::abs(dir.y) > 0.99f ? kForward : kUp));
    gameObject().setPosition(hit.point + dir * penetration - gameObject().forward() * tipLength);
    // Riding along with whatever moves: a body, or a part of an enemy.
    GameObject& struck = hit.collider->gameObject();
    if (hit.rigidbody) gameObject().setParent(&struck);
    else if (struck.layer == kNpcLayer) gameObject().setParent(&struck);
    if (!shown_) showRenderers(true);

    if (hit.rigidbody && !hit.rigidbody->isKinematic())
        hit.rigidbody->addForceAtPosition(dir * pushForce * speedShare, hit.point, ForceMode::Impulse);
    if (hitSound)
        if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(hitSound, hitVolume);

    LayerHit d;
    d.amount = damage + (std::isfinite(damageAddAmt) ? damageAddAmt : 0.0f);
    d.direction = dir;
    d.attackerPosition = launchPosition_;
    d.attacker = shooter_ ? shooter_ : &gameObject();
    applyDamageByLayer(struck, d);
}

void ArrowProjectile::update() {
    const double now = time().time;
    if (flying_ && !shown_ && now >= launchTime_ + visibleDelay) showRenderers(true);
    const bool expired = flying_ ? now - launchTime_ >= flightLifetime
                                 : (stuck_ || falling) && now - stuckTime_ >= stuckLifetime;
    if (expired)
        if (ObjectPool* pool = ObjectPool::of(engine())) pool->Recycle(&gameObject());
}

void ArrowProjectile::describe(TypeBuilder<ArrowProjectile>& t) {
    t.field("falling", &ArrowProjectile::falling)
        .field("damageAdd", &ArrowProjectile::damageAdd)
        .field("damageAddAmt", &ArrowProjectile::damageAddAmt)
        .field("velFactor", &ArrowProjectile::velFactor)
        .field("objectPoolIndex", &ArrowProjectile::objectPoolIndex)
        .field("visibleDelay", &ArrowProjectile::visibleDelay)
        .field("damage", &ArrowProjectile::damage)
        .field("pushForce", &ArrowProjectile::pushForce)
        .field("tipLength", &ArrowProjectile::tipLength)
        .field("penetration", &ArrowProjectile::penetration)
        .field("hitMask", &ArrowProjectile::hitMask)
        .field("flightLifetime", &ArrowProjectile::flightLifetime)
        .field("stuckLifetime", &ArrowProjectile::stuckLifetime)
        .field("hitSound", &ArrowProjectile::hitSound)
        .field("hitVolume", &ArrowProjectile::hitVolume)
        .op("Initialize", &ArrowProjectile::Initialize);
}

} // namespace sf
