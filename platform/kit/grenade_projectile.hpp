#pragma once
// A thrown grenade. The weapon takes it from the ObjectPool, throws it and sets `fuseTimeAmt`;
// the fuse runs from the spawn on game time. It bounces with a knock, and when the fuse is out
// it explodes: everything within `radius` of it takes `damage` and is pushed away with `force`,
// both falling off in a straight line from full at the centre to nothing at the edge. The
// damage reaches every damage receiver in the radius (enemies' NpcHealth, breakable crates,
// barrels, mines, apples, and the player, whose PlayerCharacter takes it through ApplyDamage),
// measured to each receiver's damage centre; the push reaches every loose rigid body, measured
// to the nearest point of its collider's box. The explosion effect comes from the pool; the
// grenade goes back to it.
//
// The store's three grenades: 500 damage, radius 7, force 10; 700, 10, 15; 100, 15, 20.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/layers.hpp"
#include "platform/kit/object_pool.hpp"

namespace sf {

class AudioClip;
class Collider;
class Rigidbody;

class GrenadeProjectile : public Component, public PoolListener {
    SF_COMPONENT(GrenadeProjectile)
public:
    float fuseTimeAmt = 2.2f;       // seconds from the launch to the explosion (set by the weapon)
    float damage = 500;             // at the centre
    float radius = 7;               // metres; nothing beyond takes damage or push
    float force = 10;               // impulse at the centre
    float upwardsLift = 0.3f;       // share of the push that is turned upward
    std::uint32_t blastMask = kAllLayers; // layers the blast reaches
    int explosionPoolIndex = -1;    // the explosion effect (-1: none)
    AudioClip* bounceSound = nullptr;
    float bounceVolume = 0.6f;

    // Explodes now (the fuse calls it); a grenade that is not armed does nothing.
    void Explode();
    bool armed() const { return armed_; }
    double launchTime() const { return launchTime_; }
    // Share of the blast (0 to 1) that reaches a point `distance` metres from the centre.
    float falloff(float distance) const;

    void spawned() override;
    void recycled() override;
    void fixedUpdate() override;
    void update() override;
    static void describe(TypeBuilder<GrenadeProjectile>& t);

private:
    GameObject* thrower_ = nullptr;  // the player, credited with the blast
    double launchTime_ = 0;
    float lastVerticalSpeed_ = 0;
    bool armed_ = false;
};

} // namespace sf
