#pragma once
// An enemy's behaviour. The component's enabled flag is what the weapons read: a disabled
// controller (a dead enemy, or one switched off by a level) takes no damage from them.
#include "platform/core/fields.hpp"

namespace sf {

struct DamageHit;

class NpcController : public Component {
    SF_COMPONENT(NpcController)
public:
    // The enemy was hit (and lives): it turns toward where the hit came from.
    void onHit(const DamageHit& hit);
    // The enemy died; `direction` is the killing blow's. It stops thinking for good.
    void Die(Vec3 direction);
    bool dead() const { return dead_; }

    static void describe(TypeBuilder<NpcController>& t);

private:
    bool dead_ = false;
};

} // namespace sf
