/*
 * Runs every hit on the player through one path, ApplyDamage, with the hooks called around it and
 * the held weapon's block reducing the amount. awake and start fill in references that were left
 * unset. update then works from the shared state: it hides the hit marker when its time is up and
 * writes hitPoints to the label. zoomed doubles as the sign that a block is held, so taking a hit
 * can also end it.
 */
#include "platform/kit/player_character.hpp"

#include <cmath>
#include <cstdio>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/impact_effects.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/kit/weapon_mount.hpp"

namespace sf {

KitWeapon* PlayerCharacter::heldWeapon() const {
    // Falls back to a search when the reference is unset, so it also works before awake has run.
    WeaponInventory* inventory = weaponInventory ? weaponInventory : gameObject().getComponentInChildren<WeaponInventory>(true);
    return inventory ? inventory->drawnWeapon() : nullptr;
}

void PlayerCharacter::awake() {
    GameObject& o = gameObject();
    // References already set are kept; only the empty ones are searched for.
    if (!playerMotor) playerMotor = o.getComponent<PlayerMotor>();
    if (!playerInput) playerInput = o.getComponent<PlayerInput>();
    if (!lookController) lookController = o.getComponent<LookController>();
    if (!weaponInventory) weaponInventory = o.getComponentInChildren<WeaponInventory>(true);
    if (!sightsController) sightsController = o.getComponentInChildren<SightsController>(true);
    if (!weaponMount) weaponMount = o.getComponentInChildren<WeaponMount>(true);
    if (!impactEffects) impactEffects = o.getComponent<ImpactEffects>();
    if (hitMarker) hitMarker->setActive(false);
}

bool PlayerCharacter::blocks(const KitWeapon& weapon, const GameObject& attacker, bool melee) const {
    // Blocking needs a weapon that blocks by aiming, some defense to give and the aim held.
    if (!weapon.aimBlocks() || weapon.blockDefense() <= 0 || !zoomed) return false;
    if (!melee && weapon.blocksMeleeOnly()) return false;
    // The player's own attack suspends the block until more than a full fireInterval has passed
    // since it.
    if (!(time().time - weapon.lastAttackTime() > weapon.fireInterval())) return false;
    Vec3 toAttacker = attacker.position() - gameObject().position();
    const float length = glm::length(toAttacker);
    // An attacker standing exactly on the player has no direction to face.
    if (!(length > 0)) return false;
    // The dot product is the cosine of the angle between the player's facing and the attacker, so
    // a larger blockCone means a narrower block: 0.5 covers about 60 degrees to either side.
    // Height counts too, as the direction is not flattened.
    return glm::dot(toAttacker / length, gameObject().forward()) > weapon.blockCone();
}

void PlayerCharacter::ApplyDamage(float amount, GameObject* attacker, bool melee) {
    // Called before hitPoints is read, so a change the hook makes to it counts for this hit.
    if (hooks_) hooks_->hitStarting(*this);
    // Anything below 1 counts as out of hit points, even 0.5. Such a hit records no attacker and
    // does not reach hitApplied.
    if (hitPoints < 1) return;
    if (attacker) {
        damageFrom = attacker->position();
        damageTime = time().time;
    }

    KitWeapon* weapon = heldWeapon();
    if (weapon && attacker && blocks(*weapon, *attacker, melee)) {
        if (effectsSource && weapon->blockClip()) effectsSource->playOneShot(weapon->blockClip(), 1.0f);
        // A defense of 0.75 turns a hit of 40 into 10.
        amount *= 1 - weapon->blockDefense();
    }
    // The result is not clamped: 5 hit points less 40 leaves -35. An invulnerable player still
    // gets the block sound, the attacker's position and both hooks.
    if (!invulnerable) hitPoints -= amount;
    // Comes after the block check, so the hit that breaks the block is itself still reduced by it.
    if (weapon && weapon->aimBlocks() && weapon->hitEndsBlock()) zoomed = false;

    if (hooks_) hooks_->hitApplied(*this);
}

void PlayerCharacter::onEnable() { DamageRegistry::join(engine(), this); }
void PlayerCharacter::onDisable() { DamageRegistry::leave(engine(), this); }
Vec3 PlayerCharacter::damageCentre() const { return gameObject().position() + Vec3(0, 0.9f, 0); }

void PlayerCharacter::start() {
    if (!effectsSource) effectsSource = gameObject().getComponent<AudioSource>();
    if (GameObject* label = engine().findWithTag("PlayerHealthTag")) hitPointsText = label->getComponent<Text>();
}

void PlayerCharacter::UpdateHitTime() {
    // Each new hit restarts the display time: with 0.25 s, a second hit after 0.2 s keeps the
    // marker up until 0.45 s.
    hitTime = time().time;
    if (hitMarker) hitMarker->setActive(true);
}

void PlayerCharacter::update() {
    // Done ahead of the label check, so the marker also goes away when there is no label.
    if (hitMarker && hitMarker->activeSelf() && time().time - hitTime > hitMarkerTime) hitMarker->setActive(false);
    if (!hitPointsText) return;
    if (hooks_) {
        hitPointsText->text = hooks_->hitPointsLabel(hitPoints);
    } else {
        // Rounded first so that a value just below zero reads 0, not -0.
        char buffer[48];
        // Rounding -0.3 gives -0, and adding 0.0 makes that a plain 0.
        std::snprintf(buffer, sizeof buffer, "%.0f", std::nearbyint(static_cast<double>(hitPoints)) + 0.0);
        hitPointsText->text = buffer;
    }
}

void PlayerCharacter::describe(TypeBuilder<PlayerCharacter>& t) {
    t.field("hitPoints", &PlayerCharacter::hitPoints)
        .field("maximumHitPoints", &PlayerCharacter::maximumHitPoints)
        .field("invulnerable", &PlayerCharacter::invulnerable)
        .field("effectsSource", &PlayerCharacter::effectsSource)
        .hidden("hitPointsText", &PlayerCharacter::hitPointsText)
        .field("showAmmo", &PlayerCharacter::showAmmo)
        .field("playerMotor", &PlayerCharacter::playerMotor)
        .field("playerInput", &PlayerCharacter::playerInput)
        .field("lookController", &PlayerCharacter::lookController)
        .field("sightsController", &PlayerCharacter::sightsController)
        .field("weaponInventory", &PlayerCharacter::weaponInventory)
        .field("weaponMount", &PlayerCharacter::weaponMount)
        .field("impactEffects", &PlayerCharacter::impactEffects)
        .field("hitMarker", &PlayerCharacter::hitMarker)
        .field("hitMarkerTime", &PlayerCharacter::hitMarkerTime)
        .hidden("hitTime", &PlayerCharacter::hitTime)
        .hidden("zoomed", &PlayerCharacter::zoomed)
        .hidden("canBackstab", &PlayerCharacter::canBackstab);
}

} // namespace sf
