/*
 * Carries a pooled grenade from throw to blast. `spawned` arms it and stamps the launch time,
 * `fixedUpdate` listens for bounces, `update` watches the fuse, and `Explode` deals the damage,
 * pushes loose bodies and hands the object back to the pool. `armed_` gates the last three, so a
 * grenade waiting in the pool stays silent and each throw explodes at most once.
 */
#include "platform/kit/grenade_projectile.hpp"

#include <algorithm>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/damage.hpp"

namespace sf {
namespace {

// The nearest point of a body to the blast: of its collider's box, or its origin.
Vec3 nearestPoint(const Rigidbody& rb, Vec3 centre) {
    if (const auto* c = rb.gameObject().getComponent<Collider>()) {
        const Bounds b = c->bounds();
        // A centre inside the box comes back unchanged, so the distance is 0 and the body gets the
        // full push.
        return glm::clamp(centre, b.min, b.max);
    }
    return rb.gameObject().position();
}

} // namespace

float GrenadeProjectile::falloff(float distance) const {
    // Written as negated tests so that a NaN also gives 0, and a zero radius never reaches the
    // division. With radius 7, a distance of 3.5 gives 0.5.
    if (!(radius > 0) || !(distance < radius)) return 0;
    return 1 - std::max(distance, 0.0f) / radius;
}

void GrenadeProjectile::spawned() {
    // Looked up at the first throw: the pool makes its grenades before the player is about.
    if (!thrower_) thrower_ = engine().findWithTag("Player");
    armed_ = true;
    launchTime_ = time().time;
    // Cleared so that the speed left from this object's previous flight is not taken for a bounce
    // on the first step.
    lastVerticalSpeed_ = 0;
}

void GrenadeProjectile::recycled() { armed_ = false; }

void GrenadeProjectile::fixedUpdate() {
    if (!armed_) return;
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    if (!rb) return;
    const float vy = rb->velocity().y;
    // A bounce shows as a sudden upward change of a falling speed, which gravity alone cannot
    // cause. From -3 to 1.2 the jump is 4.2, and the knock plays at 3/6 of `bounceVolume`; falls
    // of 6 or faster play it in full.
    if (lastVerticalSpeed_ < -1.0f && vy - lastVerticalSpeed_ > 1.0f && bounceSound)
        if (auto* source = gameObject().getComponent<AudioSource>())
            source->playOneShot(bounceSound, bounceVolume * std::min(1.0f, -lastVerticalSpeed_ / 6));
    lastVerticalSpeed_ = vy;
}

void GrenadeProjectile::update() {
    // The fuse length is read every frame, so a value set after the spawn still counts.
    if (armed_ && time().time >= launchTime_ + fuseTimeAmt) Explode();
}

void GrenadeProjectile::Explode() {
    if (!armed_) return;
    // Disarmed before any damage goes out, so a call that comes back here during the blast returns
    // at once.
    armed_ = false;
    const Vec3 centre = gameObject().position();
    Rigidbody* own = gameObject().getComponent<Rigidbody>();

    Explosion blast;
    blast.centre = centre;
    blast.radius = radius;
    blast.damage = damage;
    blast.force = force;
    blast.attacker = thrower_;
    blast.fromPlayer = true;
    explode(engine(), blast);

    // Loose bodies in the radius are thrown away from the centre, and a little upward.
    const auto& all = engine().allComponents();
    for (size_t i = 0; i < all.size(); ++i) {
        auto* rb = dynamic_cast<Rigidbody*>(all[i]);
        // The damage has been dealt by now, so a body it marked for destruction is passed over
        // here.
        if (!rb || rb == own || rb->isKinematic() || !rb->isActiveAndEnabled() || rb->destroyPending()) continue;
        if (!(layerBit(rb->gameObject().layer) & blastMask)) continue;
        const Vec3 near = nearestPoint(*rb, centre);
        const float share = falloff(glm::length(near - centre));
        if (share <= 0) continue;
        Vec3 away = rb->gameObject().position() - centre;
        const float len = glm::length(away);
        // A body whose origin sits on the centre has no direction of its own and goes straight up;
        // dividing by its length would give NaN.
        away = len > 1e-4f ? away / len : kUp;
        // With a lift of 0.3, a level push (1, 0, 0) becomes (0.7, 0.3, 0), about (0.92, 0.39, 0)
        // once normalised, so the lift tilts the push without changing its strength.
        const Vec3 dir = glm::normalize(away * (1 - upwardsLift) + kUp * upwardsLift);
        rb->addForce(dir * force * share, ForceMode::Impulse);
    }

    if (ObjectPool* pool = ObjectPool::of(engine())) {
        // The blast faces up: its fire and smoke rise out of the ground.
        if (explosionPoolIndex >= 0) pool->Spawn(explosionPoolIndex, centre, lookRotation(kUp, kForward));
        pool->Recycle(&gameObject());
    }
}

void GrenadeProjectile::describe(TypeBuilder<GrenadeProjectile>& t) {
    t.field("fuseTimeAmt", &GrenadeProjectile::fuseTimeAmt)
        .field("damage", &GrenadeProjectile::damage)
        .field("radius", &GrenadeProjectile::radius)
        .field("force", &GrenadeProjectile::force)
        .field("upwardsLift", &GrenadeProjectile::upwardsLift)
        .field("blastMask", &GrenadeProjectile::blastMask)
        .field("explosionPoolIndex", &GrenadeProjectile::explosionPoolIndex)
        .field("bounceSound", &GrenadeProjectile::bounceSound)
        .field("bounceVolume", &GrenadeProjectile::bounceVolume)
        .op("Explode", &GrenadeProjectile::Explode);
}

} // namespace sf
