/*
 * Subtracts damage from an enemy's hit points and runs its death once. takeDamage unpacks a
 * DamageHit into ApplyDamage, which then takes one of two paths: a survived hit is passed to the
 * controller, a killing one goes to die. die sets dead_, which turns away later damage.
 */
#include "platform/kit/npc_health.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/kit_body.hpp"
#include "platform/kit/npc_controller.hpp"

namespace sf {

void NpcHealth::awake() { controller_ = gameObject().getComponent<NpcController>(); }

void NpcHealth::onEnable() { DamageRegistry::join(engine(), this); }
void NpcHealth::onDisable() { DamageRegistry::leave(engine(), this); }

Vec3 NpcHealth::damageCentre() const { return gameObject().position() + Vec3(0, 1, 0); }

void NpcHealth::takeDamage(const DamageHit& hit) {
    ApplyDamage(hit.amount, hit.direction, hit.attackerPosition, hit.attacker, hit.fromPlayer, hit.explosion,
                nullptr, hit.force);
}

void NpcHealth::ApplyDamage(float amount, Vec3 attackDirection, Vec3 attackerPosition, GameObject* attacker,
                            bool fromPlayer, bool explosion, Rigidbody* hitBody, float bodyForce) {
    // Comes before the dead_ check, so hits on a dead enemy still push its loose parts.
    if (hitBody && bodyForce != 0 && !hitBody->isKinematic()) {
        // Dividing by the length makes bodyForce the whole impulse: direction (0, 0, 2) with force
        // 10 gives (0, 0, 10). A zero direction pushes nothing.
        const float length = glm::length(attackDirection);
        if (length > 0) hitBody->addForce(attackDirection / length * bodyForce, ForceMode::Impulse);
    }
    if (dead_) return;
    // With a scale of 0.5, a blast of 80 takes 40, and 40 is also what the controller is told.
    if (explosion) amount *= explosionDamageScale;
    hitPoints -= amount;
    if (hitPoints <= 0) {
        die(attackDirection);
        return;
    }
    if (controller_) {
        DamageHit hit;
        hit.amount = amount;
        hit.direction = attackDirection;
        hit.attackerPosition = attackerPosition;
        hit.attacker = attacker;
        hit.fromPlayer = fromPlayer;
        hit.explosion = explosion;
        controller_->onHit(hit);
    }
}

void NpcHealth::die(Vec3 direction) {
    // Set before the calls below, so damage arriving during them cannot start a second death.
    dead_ = true;
    if (controller_) controller_->Die(direction);
    // Blasts no longer look for the dead.
    DamageRegistry::leave(engine(), this);
    if (KitBody* body = gameObject().getComponent<KitBody>()) body->bodyPlaced(removeBody, bodyStayTime);
}

void NpcHealth::describe(TypeBuilder<NpcHealth>& t) {
    t.field("hitPoints", &NpcHealth::hitPoints)
        .field("maximumHitPoints", &NpcHealth::maximumHitPoints)
        .field("explosionDamageScale", &NpcHealth::explosionDamageScale)
        .field("removeBody", &NpcHealth::removeBody)
        .field("bodyStayTime", &NpcHealth::bodyStayTime)
        .hidden("dead", &NpcHealth::dead_);
}

} // namespace sf
