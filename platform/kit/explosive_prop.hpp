#pragma once
// A barrel that burns once its hit points are gone and then explodes, hurting and pushing
// everything within its radius. A blast that reaches another barrel sets that one off a
// moment later, so rows of barrels go up one after the other.
#include "platform/core/fields.hpp"
#include "platform/kit/damage.hpp"

namespace sf {

class AudioClip;
class ParticleSystem;

class ExplosiveProp : public Component, public DamageReceiver {
    SF_COMPONENT(ExplosiveProp)
public:
    float hitPoints = 20;
    float burnTime = 2;           // seconds it burns between losing its hit points and exploding
    float chainDelay = 0.25f;     // seconds before a barrel hit by another's blast explodes
    float explosionRadius = 6;
    float explosionDamage = 150;
    float explosionForce = 15;
    ParticleSystem* fireEffect = nullptr;      // plays while it burns, optional
    ParticleSystem* explosionEffect = nullptr; // optional
    int explosionPoolIndex = -1;  // the level pool's explosion effect (-1: none)
    AudioClip* explosionSound = nullptr;

    void ApplyDamage(float amount);
    bool burning() const { return burning_; }
    bool exploded() const { return exploded_; }

    void takeDamage(const DamageHit& hit) override;
    Vec3 damageCentre() const override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<ExplosiveProp>& t);

private:
    void ignite(float delay);
    Sequence Burn(float delay);
    void Explode();
    void Remove();

    bool burning_ = false;
    bool exploded_ = false;
    bool litByPlayer_ = false;
    GameObject* litBy_ = nullptr;
};

} // namespace sf
