/*
 * Runs a mine from arming to removal. start schedules Arm, and after that a trigger contact can
 * call setOff; the two damage paths reach setOff whether or not the mine is armed. setOff records
 * who is to be credited and starts the Fuse sequence, which waits triggerDelay and then calls
 * Explode. Explode builds the blast from the recorded values and schedules Remove.
 */
#include "platform/kit/land_mine.hpp"

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/prop_parts.hpp"

namespace sf {

void LandMine::onEnable() { DamageRegistry::join(engine(), this); }
void LandMine::onDisable() { DamageRegistry::leave(engine(), this); }
Vec3 LandMine::damageCentre() const { return gameObject().position(); }

void LandMine::start() { invoke(&LandMine::Arm, armDelay); }

void LandMine::Arm() {
    // Damage may have lit the fuse before armDelay ran out; such a mine neither arms nor clicks.
    if (triggered_) return;
    armed_ = true;
    playPropSound(gameObject(), armSound);
}

void LandMine::onTriggerEnter(Collider& other) {
    if (!armed_) return;
    GameObject& o = other.gameObject();
    if (o.tag == "Player") {
        setOff(&o, true);
        return;
    }
    // The collider may sit on a child of the enemy's object, so the controller is looked for
    // upwards. The player test above reads only the tag of the collider's own object.
    NpcController* npc = o.getComponentInParent<NpcController>();
    if (npc && npc->enabled()) setOff(&npc->gameObject(), false);
}

void LandMine::ApplyDamage(float amount) {
    // No attacker is passed in here, yet the blast still counts as the player's.
    if (amount > 0) setOff(nullptr, true);
}

void LandMine::takeDamage(const DamageHit& hit) {
    if (hit.amount > 0) setOff(hit.attacker, hit.fromPlayer);
}

void LandMine::setOff(GameObject* by, bool byPlayer) {
    // The first cause wins: a second hit during the fuse neither restarts the wait nor changes who
    // is credited.
    if (triggered_ || exploded_) return;
    triggered_ = true;
    by_ = by;
    byPlayer_ = byPlayer;
    startSequence("Fuse", Fuse());
}

Sequence LandMine::Fuse() {
    co_await WaitSeconds{triggerDelay};
    Explode();
}

void LandMine::Explode() {
    exploded_ = true;
    armed_ = false;
    Explosion blast;
    blast.centre = gameObject().position() + Vec3(0, 0.2f, 0);
    blast.radius = explosionRadius;
    blast.damage = explosionDamage;
    blast.force = explosionForce;
    blast.attacker = by_;
    blast.fromPlayer = byPlayer_;
    blast.source = this;
    DamageRegistry::leave(engine(), this);
    hideProp(gameObject());
    playPropEffect(explosionEffect);
    playPropBlast(gameObject(), explosionPoolIndex, blast.centre, explosionSound);
    explode(engine(), blast);
    invoke(&LandMine::Remove, 4.0f);
}

void LandMine::Remove() { engine().destroy(&gameObject()); }

void LandMine::describe(TypeBuilder<LandMine>& t) {
    t.field("armDelay", &LandMine::armDelay)
        .field("triggerDelay", &LandMine::triggerDelay)
        .field("explosionRadius", &LandMine::explosionRadius)
        .field("explosionDamage", &LandMine::explosionDamage)
        .field("explosionForce", &LandMine::explosionForce)
        .field("explosionEffect", &LandMine::explosionEffect)
        .field("explosionPoolIndex", &LandMine::explosionPoolIndex)
        .field("armSound", &LandMine::armSound)
        .field("explosionSound", &LandMine::explosionSound)
        .hidden("armed", &LandMine::armed_)
        .hidden("exploded", &LandMine::exploded_);
}

} // namespace sf
