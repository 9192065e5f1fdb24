#pragma once
// Who takes the damage of a hit: the receiver is chosen by the struck object's physics layer,
// the same way for every attack of the player's (a shot, an arrow, a grenade's blast).
//   13 (enemies and their body parts): NpcHealth, then BodyPartHitbox
//   1: BreakableProp
//   0: FallingApple, then the first of BreakableProp, ExplosiveProp, LandMine
// Other layers take no damage.
#include "platform/core/math.hpp"

namespace sf {

class GameObject;

inline constexpr int kNpcLayer = 13;

struct LayerHit {
    float amount = 0;
    Vec3 direction{0, 0, 0};        // the attack's direction, any length
    Vec3 attackerPosition{0, 0, 0}; // where the attack came from
    GameObject* attacker = nullptr;
    bool fromPlayer = true;
    bool explosion = false;
};

// Deals the hit to the receivers of `struck` by its layer; true when any took it.
bool applyDamageByLayer(GameObject& struck, const LayerHit& hit);

} // namespace sf
