#pragma once
// A completion zone: the player entering it completes the mission at once.
#include "platform/core/fields.hpp"

namespace sf {

class MissionCompleteTrigger : public Component {
    SF_COMPONENT(MissionCompleteTrigger)
public:
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<MissionCompleteTrigger>&) {}
};

} // namespace sf
