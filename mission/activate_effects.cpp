/*
 * Starts a particle effect and a sound together when the player enters and stops both on an exit;
 * either one may be absent.
 */
#include "mission/activate_effects.hpp"

#include "mission/trigger_rules.hpp"
#include "platform/core/audio_models.hpp"

namespace sf {

void ActivateEffects::onTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    if (particleEffect) particleEffect->play();
    if (auto* sound = gameObject().getComponent<AudioSource>()) sound->play();
}

void ActivateEffects::onTriggerExit(Collider&) {
    if (particleEffect) particleEffect->stop();
    if (auto* sound = gameObject().getComponent<AudioSource>()) sound->stop();
}

} // namespace sf
