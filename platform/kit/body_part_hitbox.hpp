#pragma once
// One part of an enemy's body (head, torso, a limb): a collider on the NPC layer that
// follows the part's bone in the enemy's pose. A hit on it is passed to the enemy's
// NpcHealth times the part's multiplier, while the enemy's controller is enabled.
#include "platform/core/fields.hpp"

namespace sf {

class NpcController;

class BodyPartHitbox : public Component {
    SF_COMPONENT(BodyPartHitbox)
public:
    NpcController* npcController = nullptr; // the enemy this part belongs to (required)
    float damageMultiplier = 1;             // a head takes more than a limb

    void ApplyDamage(float amount, Vec3 attackDirection, Vec3 attackerPosition, GameObject* attacker,
                     bool fromPlayer, bool explosion);

    void start() override;
    static void describe(TypeBuilder<BodyPartHitbox>& t);
};

} // namespace sf
