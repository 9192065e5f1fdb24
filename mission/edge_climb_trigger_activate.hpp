#pragma once
// Switches another trigger volume on when anything enters this one.
#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

class EdgeClimbTriggerActivate : public Component {
    SF_COMPONENT(EdgeClimbTriggerActivate)
public:
    BoxCollider* triggerToActivate = nullptr;

    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<EdgeClimbTriggerActivate>& t) {
        t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
    }
};

} // namespace sf
