#pragma once
// A mine: armed a moment after it is laid, it goes off when the player or an enemy steps
// into its trigger volume (a trigger collider on its object), when it is shot, or when a
// blast reaches it.
#include "platform/core/fields.hpp"
#include "platform/kit/damage.hpp"

namespace sf {

class AudioClip;
class ParticleSystem;

class LandMine : public Component, public DamageReceiver {
    SF_COMPONENT(LandMine)
public:
    float armDelay = 1;           // seconds after start before a step sets it off
    float triggerDelay = 0.2f;    // seconds between the step (or the hit) and the blast
    float explosionRadius = 4;
    float explosionDamage = 120;
    float explosionForce = 10;
    ParticleSystem* explosionEffect = nullptr; // optional
    int explosionPoolIndex = -1;  // the level pool's explosion effect (-1: none)
    AudioClip* armSound = nullptr;             // the click when it arms, optional
    AudioClip* explosionSound = nullptr;

    void ApplyDamage(float amount);
    bool armed() const { return armed_; }
    bool exploded() const { return exploded_; }

    void takeDamage(const DamageHit& hit) override;
    Vec3 damageCentre() const override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<LandMine>& t);

private:
    void Arm();
    void setOff(GameObject* by, bool byPlayer);
    Sequence Fuse();
    void Explode();
    void Remove();

    bool armed_ = false;
    bool triggered_ = false;
    bool exploded_ = false;
    bool byPlayer_ = false;
    GameObject* by_ = nullptr;
};

} // namespace sf
