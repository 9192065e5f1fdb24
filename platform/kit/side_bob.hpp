#pragma once
// The sights' head bob: a side-to-side sway of the held weapon, one swing per step, and a dip
// at every footfall, faded in while the player walks on the ground and out when they stop.
// `dampOrg` is this frame's sideways offset (-1 to 1 times the amount), which the sights
// add to the weapon's place and the weapon's roll follows.
#include "platform/core/fields.hpp"

namespace sf {

class PlayerMotor;

class SideBob : public Component {
    SF_COMPONENT(SideBob)
public:
    float stride = 1.6f;        // metres walked per bob cycle (two steps)
    float amountX = 0.012f;     // sideways swing at a walk
    float amountY = 0.008f;     // footfall dip at a walk
    float sprintScale = 1.8f;   // both grow this much at a sprint

    float dampOrg = 0;          // this frame's sideways offset
    float dampY = 0;            // this frame's vertical offset (down negative)

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<SideBob>& t);

private:
    PlayerMotor* motor_ = nullptr;
    float phase_ = 0, weight_ = 0;
};

} // namespace sf
