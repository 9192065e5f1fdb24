/*
 * Enables the linked trigger collider on entry and never disables it again.
 */
#include "mission/edge_climb_trigger_activate.hpp"

namespace sf {

void EdgeClimbTriggerActivate::onTriggerEnter(Collider&) {
    if (triggerToActivate) triggerToActivate->setEnabled(true);
}

} // namespace sf
