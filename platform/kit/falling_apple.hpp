#pragma once
// Fruit hanging in a tree (or anything else that hangs): a hit lets it go, and it falls as a
// loose body from then on.
#include "platform/core/fields.hpp"
#include "platform/kit/damage.hpp"

namespace sf {

class FallingApple : public Component, public DamageReceiver {
    SF_COMPONENT(FallingApple)
public:
    float mass = 0.2f; // of the body it falls as

    void ApplyDamage(float amount);
    bool fallen() const { return fallen_; }

    void takeDamage(const DamageHit& hit) override;
    Vec3 damageCentre() const override { return gameObject().position(); }
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<FallingApple>& t);

private:
    bool fallen_ = false;
};

} // namespace sf
