#pragma once
// The bomb site, or the hack point when it has no bomb to show: holding use in it, with
// the mission item collected, runs the hold-to-act progress of the mission state.
#include "platform/core/animator.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class BombTrigger : public Component {
    SF_COMPONENT(BombTrigger)
public:
    GameObject* bomb_Planted = nullptr;
    Animator* anim = nullptr;

    void start() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    static void describe(TypeBuilder<BombTrigger>& t);
};

} // namespace sf
