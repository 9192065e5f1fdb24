#pragma once
// An enemy's hit points. Shots, blows and blasts end here (a body part passes its share
// on); at 0 the enemy dies: its controller stops, and the body is put in the world with
// its remover (KitBody on the same object), which announces the kill and later takes the
// body away.
#include "platform/core/fields.hpp"
#include "platform/kit/damage.hpp"

namespace sf {

class NpcController;
class Rigidbody;

class NpcHealth : public Component, public DamageReceiver {
    SF_COMPONENT(NpcHealth)
public:
    float hitPoints = 100;
    float maximumHitPoints = 100;
    // Share of a blast's damage taken (body armour against explosions).
    float explosionDamageScale = 1;
    bool removeBody = true;     // the body is taken away after its stay time
    float bodyStayTime = 15;    // seconds of game time the body stays

    // One hit: `amount` from `attacker` (or none) at `attackerPosition`, along `attackDirection`.
    // `hitBody` is the rigid body of the part struck (or none), pushed by `bodyForce`.
    void ApplyDamage(float amount, Vec3 attackDirection, Vec3 attackerPosition, GameObject* attacker,
                     bool fromPlayer, bool explosion, Rigidbody* hitBody, float bodyForce);
    bool dead() const { return dead_; }

    // DamageReceiver
    void takeDamage(const DamageHit& hit) override;
    Vec3 damageCentre() const override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<NpcHealth>& t);

private:
    void die(Vec3 direction);

    bool dead_ = false;
    NpcController* controller_ = nullptr;
};

} // namespace sf
