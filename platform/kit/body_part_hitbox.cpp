/*
 * Relays a hit on one body part to the NpcHealth on its controller's object, scaling the amount
 * and adding the rigid body that was struck.
 */
#include "platform/kit/body_part_hitbox.hpp"

#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"

namespace sf {

void BodyPartHitbox::start() {
    if (!npcController) sf::log("BodyPartHitbox on '" + gameObject().path() + "' has no NpcController; it takes no damage");
}

void BodyPartHitbox::ApplyDamage(float amount, Vec3 attackDirection, Vec3 attackerPosition, GameObject* attacker,
                                 bool fromPlayer, bool explosion) {
    // A part with no controller, a disabled one, or one without NpcHealth drops the hit silently;
    // only the first case is logged, once, in start.
    if (!npcController || !npcController->enabled()) return;
    NpcHealth* health = npcController->gameObject().getComponent<NpcHealth>();
    if (!health) return;
    Collider* collider = gameObject().getComponent<Collider>();
    Rigidbody* body = collider ? collider->attachedRigidbody() : nullptr;
    // An amount of 30 on a part with multiplier 2 arrives as 60. The body is null when the part
    // has no collider or its collider has no rigid body.
    health->ApplyDamage(amount * damageMultiplier, attackDirection, attackerPosition, attacker, fromPlayer, explosion,
                        body, 0);
}

void BodyPartHitbox::describe(TypeBuilder<BodyPartHitbox>& t) {
    t.field("npcController", &BodyPartHitbox::npcController).field("damageMultiplier", &BodyPartHitbox::damageMultiplier);
}

} // namespace sf
