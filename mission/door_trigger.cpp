/*
 * Passes the player's entry and exit on to the animator's flags. The animator is looked up once in
 * start, and without one nothing is animated.
 */
#include "mission/door_trigger.hpp"

#include "mission/trigger_rules.hpp"
#include "platform/core/log.hpp"

namespace sf {

void DoorTrigger::start() { anim = gameObject().getComponent<Animator>(); }

void DoorTrigger::onTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    log("Collide");
    if (anim) anim->setBool("Open", true);
}

void DoorTrigger::onTriggerExit(Collider& other) {
    if (!isPlayer(other) || !anim) return;
    anim->setBool("Close", true);
    anim->setBool("Open", false);
}

} // namespace sf
