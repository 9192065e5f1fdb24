/*
 * Sets the completion flag on the shared GameManager when the player's collider enters; without an
 * instance the entry is ignored.
 */
#include "mission/mission_complete_trigger.hpp"

#include "mission/game_manager.hpp"
#include "mission/trigger_rules.hpp"

namespace sf {

void MissionCompleteTrigger::onTriggerEnter(Collider& other) {
    if (isPlayer(other) && GameManager::instance) GameManager::instance->isMissionComplete = true;
}

} // namespace sf
