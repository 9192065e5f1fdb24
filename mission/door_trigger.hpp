#pragma once
// Opens the door (its animator on this object) when the player walks in, closes it when
// the player walks out; the animator's states decide what "Open" and "Close" do.
#include "platform/core/animator.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class DoorTrigger : public Component {
    SF_COMPONENT(DoorTrigger)
public:
    Animator* anim = nullptr;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    static void describe(TypeBuilder<DoorTrigger>& t) { t.field("anim", &DoorTrigger::anim); }
};

} // namespace sf
