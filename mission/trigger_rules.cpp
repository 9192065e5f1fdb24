/*
 * Finds both the player and the use button by tag alone, so retagging either object changes what
 * the triggers respond to.
 */
#include "mission/trigger_rules.hpp"

#include "platform/core/engine.hpp"

namespace sf {

bool isPlayer(const Collider& other) { return other.gameObject().tag == "Player"; }

Animator* useButtonAnimator(const Component& from) {
    GameObject* button = from.engine().findWithTag("Usebtn");
    return button ? button->getComponent<Animator>() : nullptr;
}

} // namespace sf
