/*
 * Runs a prop from its first damage to its removal: hits drain hit points, the hit that empties
 * them starts a timed burn, and the burn ends in one explosion that may set off other props. The
 * burning and exploded flags gate each entry, so further hits change nothing. Whoever dealt the
 * last recorded hit is passed on as the blast's attacker.
 */
#include "platform/kit/explosive_prop.hpp"

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/prop_parts.hpp"

namespace sf {

void ExplosiveProp::onEnable() { DamageRegistry::join(engine(), this); }
void ExplosiveProp::onDisable() { DamageRegistry::leave(engine(), this); }
Vec3 ExplosiveProp::damageCentre() const { return propCentre(gameObject()); }

// Leaves the recorded attacker as it is; only takeDamage sets one.
void ExplosiveProp::ApplyDamage(float amount) {
    if (burning_ || exploded_) return;
    hitPoints -= amount;
    if (hitPoints <= 0) ignite(burnTime);
}

void ExplosiveProp::takeDamage(const DamageHit& hit) {
    if (burning_ || exploded_) return;
    litBy_ = hit.attacker;
    litByPlayer_ = hit.fromPlayer;
    // Blast damage swaps the long burn for the short chain delay. By default, a blast of 150 with
    // radius 6 deals 75 at 3 m, which empties 20 hit points, and this prop explodes 0.25 seconds
    // later instead of 2.
    if (hit.explosion) {
        hitPoints -= hit.amount;
        if (hitPoints <= 0) ignite(chainDelay);
        return;
    }
    ApplyDamage(hit.amount);
}

void ExplosiveProp::ignite(float delay) {
    burning_ = true;
    playPropEffect(fireEffect);
    startSequence("Burn", Burn(delay));
}

Sequence ExplosiveProp::Burn(float delay) {
    co_await WaitSeconds{delay};
    Explode();
}

void ExplosiveProp::Explode() {
    if (exploded_) return;
    // Set before the blast goes out, so damage coming back during it is ignored.
    exploded_ = true;
    burning_ = false;
    if (fireEffect) fireEffect->stop();
    Explosion blast;
    blast.centre = propCentre(gameObject());
    blast.radius = explosionRadius;
    blast.damage = explosionDamage;
    blast.force = explosionForce;
    blast.attacker = litBy_;
    blast.fromPlayer = litByPlayer_;
    blast.source = this;
    // Leaves the registry first, so the blast no longer finds this prop among the receivers.
    DamageRegistry::leave(engine(), this);
    hideProp(gameObject());
    playPropEffect(explosionEffect);
    playPropBlast(gameObject(), explosionPoolIndex, blast.centre, explosionSound);
    // Other props of this type caught here start their own timed burn rather than exploding inside
    // this call.
    explode(engine(), blast);
    // The sound and the effect play out before the barrel goes.
    invoke(&ExplosiveProp::Remove, 4.0f);
}

void ExplosiveProp::Remove() { engine().destroy(&gameObject()); }

void ExplosiveProp::describe(TypeBuilder<ExplosiveProp>& t) {
    t.field("hitPoints", &ExplosiveProp::hitPoints)
        .field("burnTime", &ExplosiveProp::burnTime)
        .field("chainDelay", &ExplosiveProp::chainDelay)
        .field("explosionRadius", &ExplosiveProp::explosionRadius)
        .field("explosionDamage", &ExplosiveProp::explosionDamage)
        .field("explosionForce", &ExplosiveProp::explosionForce)
        .field("fireEffect", &ExplosiveProp::fireEffect)
        .field("explosionEffect", &ExplosiveProp::explosionEffect)
        .field("explosionPoolIndex", &ExplosiveProp::explosionPoolIndex)
        .field("explosionSound", &ExplosiveProp::explosionSound)
        .hidden("burning", &ExplosiveProp::burning_)
        .hidden("exploded", &ExplosiveProp::exploded_);
}

} // namespace sf
