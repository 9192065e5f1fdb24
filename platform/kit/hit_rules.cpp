/*
 * Routes one hit to the damage components on the struck object, with the layer deciding which
 * component types are looked for. Only the struck object itself is searched, not its parents or
 * children. The result says whether a receiver was called, not whether it lost any health.
 */
#include "platform/kit/hit_rules.hpp"

#include "platform/core/object.hpp"
#include "platform/kit/body_part_hitbox.hpp"
#include "platform/kit/breakable_prop.hpp"
#include "platform/kit/explosive_prop.hpp"
#include "platform/kit/falling_apple.hpp"
#include "platform/kit/land_mine.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"

namespace sf {

bool applyDamageByLayer(GameObject& struck, const LayerHit& hit) {
    bool dealt = false;
    switch (struck.layer) {
    case kNpcLayer: {
        // An enemy whose controller is off (dead, or not yet awake) takes nothing.
        NpcController* controller = struck.getComponent<NpcController>();
        // Both the health and an enabled controller must sit on this same object.
        if (auto* health = struck.getComponent<NpcHealth>(); health && controller && controller->enabled()) {
            health->ApplyDamage(hit.amount, hit.direction, hit.attackerPosition, hit.attacker, hit.fromPlayer,
                                hit.explosion, nullptr, 0);
            dealt = true;
        }
        // A body part asks the controller it points to, which may be on another object. This is no
        // `else`: an object with both components passes the hit to both.
        if (auto* part = struck.getComponent<BodyPartHitbox>();
            part && part->npcController && part->npcController->enabled()) {
            part->ApplyDamage(hit.amount, hit.direction, hit.attackerPosition, hit.attacker, hit.fromPlayer,
                              hit.explosion);
            dealt = true;
        }
        break;
    }
    case 1:
        if (auto* prop = struck.getComponent<BreakableProp>()) {
            prop->ApplyDamage(hit.amount);
            dealt = true;
        }
        break;
    // The apple is tested apart from the chain below it, so an apple that is also a breakable prop
    // takes the hit twice, while a prop that is also a barrel takes it only as a prop.
    case 0:
        if (auto* apple = struck.getComponent<FallingApple>()) {
            apple->ApplyDamage(hit.amount);
            dealt = true;
        }
        if (auto* prop = struck.getComponent<BreakableProp>()) {
            prop->ApplyDamage(hit.amount);
            dealt = true;
        } else if (auto* barrel = struck.getComponent<ExplosiveProp>()) {
            // These receivers get the amount alone; direction, attacker and the explosion flag are
            // dropped.
            barrel->ApplyDamage(hit.amount);
            dealt = true;
        } else if (auto* mine = struck.getComponent<LandMine>()) {
            mine->ApplyDamage(hit.amount);
            dealt = true;
        }
        break;
    default: break;
    }
    return dealt;
}

} // namespace sf
