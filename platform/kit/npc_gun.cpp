/*
 * Lets an enemy shoot in bursts from a magazine. Fire checks that the gun is ready, spends a
 * round, bends the aim at random and casts one ray, whose hit goes to a DamageReceiver. Reload
 * starts a sequence that refills the magazine after a wait. Both go by bulletsLeft_ and
 * reloading_, so no shot leaves during a reload. start fills the magazine, and update puts out the
 * flash that Fire lit.
 */
#include "platform/kit/npc_gun.hpp"

#include <cmath>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/damage.hpp"
#include "platform/kit/impact_effects.hpp"

namespace sf {

void NpcGun::start() {
    bulletsLeft_ = magazineSize;
    if (!source) source = gameObject().getComponentInParent<AudioSource>();
    if (muzzleFlash) muzzleFlash->setActive(false);
}

void NpcGun::update() {
    if (muzzleFlash && flashUntil_ >= 0 && time().time >= flashUntil_) {
        muzzleFlash->setActive(false);
        flashUntil_ = -1;
    }
}

bool NpcGun::Fire(Vec3 target, float aimErrorDegrees, GameObject* shooter) {
    const double now = time().time;
    if (reloading_ || bulletsLeft_ <= 0 || now - lastShot_ < fireRate) return false;
    // burstShots_ goes back to 0 only when a shot is asked for after the pause. With the defaults,
    // shots can leave at 0, 0.16, 0.32 and 0.48 s and the next at 1.28 s. A burstLength of 0 turns
    // bursts off.
    if (burstLength > 0 && burstShots_ >= burstLength) {
        if (now - lastShot_ < burstPause) return false;
        burstShots_ = 0;
    }
    ++burstShots_;
    lastShot_ = now;
    --bulletsLeft_;

    const Vec3 from = (muzzle ? muzzle : &gameObject())->position();
    Vec3 dir = target - from;
    const float length = glm::length(dir);
    dir = length > 1e-4f ? dir / length : gameObject().forward();
    // Off by an angle up to the error, in a random direction round the aim.
    Random& rng = random();
    // The square root spreads shots evenly over the disc instead of crowding its middle: a draw of
    // 0.25 gives half the error, 3 degrees out of 6.
    const float off = glm::radians(aimErrorDegrees) * std::sqrt(rng.range(0.0f, 1.0f));
    const float round = rng.range(0.0f, 6.2831853f);
    // On a nearly vertical shot kRight stands in for kUp, whose cross product with dir would
    // shrink toward zero and could not be normalized.
    Vec3 side = glm::normalize(glm::cross(std::abs(dir.y) < 0.99f ? kUp : kRight, dir));
    Vec3 up = glm::cross(dir, side);
    dir = glm::normalize(dir * std::cos(off) + (side * std::cos(round) + up * std::sin(round)) * std::sin(off));

    if (source && shotSound) source->playOneShot(shotSound, 1);
    if (muzzleFlash) {
        muzzleFlash->setActive(true);
        flashUntil_ = now + 0.05;
    }
    ImpactEffects* effects = ImpactEffects::of(engine());
    if (effects) effects->DrawTracer(dir, from);

    RaycastHit hit;
    // A miss still returns true, since the round is spent.
    if (!physics::raycast(engine(), from, dir, range, hit, hitMask)) return true;
    GameObject* struck = hit.gameObject();
    if (struck && struck->tag != "Flesh" && effects) effects->SpawnImpact(hit.collider, hit.point, true, false, hit.normal);
    if (DamageReceiver* receiver = struck ? struck->getComponentInParent<DamageReceiver>() : nullptr) {
        DamageHit d;
        d.amount = damage;
        d.direction = dir;
        d.attackerPosition = from;
        d.attacker = shooter;
        receiver->takeDamage(d);
    }
    return true;
}

void NpcGun::Reload() {
    if (reloading_ || bulletsLeft_ >= magazineSize) return;
    // Set before the sequence starts, so a second call cannot start another and Fire refuses until
    // the wait is over.
    reloading_ = true;
    if (source && reloadSound) source->playOneShot(reloadSound, 1);
    startSequence("Reload", Reloading());
}

Sequence NpcGun::Reloading() {
    co_await WaitSeconds{reloadTime};
    bulletsLeft_ = magazineSize;
    reloading_ = false;
}

void NpcGun::describe(TypeBuilder<NpcGun>& t) {
    t.field("fireRate", &NpcGun::fireRate)
        .field("burstLength", &NpcGun::burstLength)
        .field("burstPause", &NpcGun::burstPause)
        .field("damage", &NpcGun::damage)
        .field("magazineSize", &NpcGun::magazineSize)
        .field("reloadTime", &NpcGun::reloadTime)
        .field("range", &NpcGun::range)
        .field("hitMask", &NpcGun::hitMask)
        .field("muzzle", &NpcGun::muzzle)
        .field("muzzleFlash", &NpcGun::muzzleFlash)
        .field("shotSound", &NpcGun::shotSound)
        .field("reloadSound", &NpcGun::reloadSound)
        .field("source", &NpcGun::source)
        .hidden("bulletsLeft", &NpcGun::bulletsLeft_)
        .hidden("reloading", &NpcGun::reloading_);
}

} // namespace sf
