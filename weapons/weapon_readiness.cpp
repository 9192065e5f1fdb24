// Readiness: hidden, lowered for climbing or carried in the sprint pose; the dry-fire click;
// the fire-mode switch; the sprint clips that lower and raise the weapon.
#include "platform/core/engine.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_clips.hpp"
#include "weapons/weapon_rules.hpp"

namespace sf {

bool WeaponBehavior::sightsReloading() const { return sightsController && sightsController->reloading; }

void WeaponBehavior::setSightsReloading(bool value) {
    if (sightsController) sightsController->reloading = value;
}

// The sprint clip lowers the weapon when played forwards and raises it when played backwards, so
// its position tells how far down the weapon is. Below 0.35 it counts as raised, a little before
// the backward play has reached the start.
bool WeaponBehavior::weaponRaised() { return clips::normalizedTime(AnimationComponent, sprintClip()) < 0.35f; }

// Runs on every frame in a ready or hidden pose, but stamps recoveryTime only on the first one
// after a sprint or climb pose cleared sprintState. The stamp therefore keeps the moment the
// weapon came back up.
void WeaponBehavior::recover() {
    if (!sprintState) {
        recoveryTime = static_cast<float>(time().time);
        sprintState = true;
    }
    canShoot = true;
}

// Copies the motor, input and sights state into a PoseCheck, lets weapon_rules::pose decide, and
// turns the answer into canShoot and sprintState. Without a motor the previous state stands.
void WeaponBehavior::updatePose() {
    if (!playerMotor) return;
    const PlayerMotor& m = *playerMotor;
    weapon_rules::PoseCheck c;
    c.hideWeapon = m.hideWeapon;
    c.lowerGunForClimb = m.lowerGunForClimb;
    c.sprintActive = m.sprintActive;
    c.prone = m.prone;
    c.reloading = sightsReloading();
    c.sprintReload = m.sprintReload;
    c.crouched = m.crouched;
    c.zoomed = playerCharacter && playerCharacter->zoomed;
    c.melee = melee();
    c.cancelSprint = m.cancelSprint;
    c.grounded = m.grounded;
    c.jumping = m.jumping;
    c.fireHeld = playerInput && playerInput->fireHold();
    c.fallingDistance = m.fallingDistance;
    c.forwardSprintOnly = m.forwardSprintOnly;
    c.moving = m.moving;
    c.horizontal = horizontal;
    c.vertical = vertical;
    const weapon_rules::PoseDecision d = weapon_rules::pose(c);

    if (m.hideWeapon) {
        CancelWeaponPull();
        hideAnimState = true;
    } else {
        if (hideAnimState && WeaponAnimationComponent) {
            WeaponAnimationComponent->CrossFade("Ready", 0.001f, PlayMode::StopAll);
            // Jumps to the end of the clip, so a weapon that comes out of hiding stands in the
            // finished pose at once instead of playing the whole movement.
            clips::setNormalizedTime(WeaponAnimationComponent, "Ready", 1);
            hideAnimState = false;
        }
        // The rules answer Climb only while hideWeapon is set, so this reset and the climb offset
        // set below do not meet in the same frame.
        if (sightsController) sightsController->climbMove = 0;
    }
    switch (d.pose) {
    case weapon_rules::Pose::Climb:
        if (sightsController) sightsController->climbMove = melee() ? -1.4f : -0.4f;
        canShoot = false;
        sprintState = false;
        break;
    case weapon_rules::Pose::Sprint:
        sprintState = false;
        canShoot = false;
        break;
    case weapon_rules::Pose::Hidden:
    case weapon_rules::Pose::Ready:
        // A hidden weapon that is not lowered for climbing recovers as well, so canShoot is true
        // while it is hidden. generalRecover stays false in that case, which leaves
        // sprintReloadState as it was.
        recover();
        if (d.generalRecover) sprintReloadState = false;
        break;
    }
}

void WeaponBehavior::updateDryFire() {
    const bool fireHeld = playerInput && playerInput->fireHold();
    if (!fireHeld) {
        cantFireState = true;
        waterFireState = false;
        return;
    }
    // cantFireState allows one click per press and is armed again by letting go. If the button
    // goes down while the weapon is still lowered, the flag stays set and the click comes once the
    // weapon is raised, provided fire is still held.
    if (cantFireState && canShoot && bulletsLeft <= 0 && doReload && ammo <= 0 && !meleeIfNoAmmo && weaponRaised()) {
        playEffectSound(noammoSnd);
        shooting = false;
        cantFireState = false;
    }
}

void WeaponBehavior::updateFireMode() {
    const bool pressed = playerInput && (playerInput->fireModePress() || playerInput->xboxDpadUpPress());
    if (!pressed) {
        fireModeState = true;
    } else if (fireModeState && canShoot && !sightsReloading() && weaponRaised()) {
        // Burst progress is cleared before the mode changes, so the new mode starts with no shots
        // counted.
        burstState = false;
        burstShotsFired = 0;
        doReleaseFire = false;
        const weapon_rules::FireModeSwitch s =
            weapon_rules::nextFireMode({semiAuto, burstFire}, fireModeSelectable, burstAndAuto, projectileCount);
        if (s.switched) {
            semiAuto = s.mode.semiAuto;
            burstFire = s.mode.burstFire;
            muzzleFlashReduction = s.flashReduction;
            // Cleared only after a real switch, so holding the button does not cycle on through
            // the modes every frame.
            fireModeState = false;
            playEffectSound(noammoSnd);
        }
    }
    // Ends a string of shots, which recoil growth counts: with a fireRate of 0.1, a pause longer
    // than 0.3 s starts again from zero. This runs whether or not the button is pressed.
    if (time().time - shootStartTime > fireRate + 0.2) bulletsJustFired = 0;
}

// Compares the wanted position with sprintAnimState and acts only when they differ, so each change
// starts one crossfade instead of restarting it every frame. It relies on canShoot, which
// updatePose clears in the sprint and climb poses.
void WeaponBehavior::updateSprintClips() {
    if (!playerMotor) return;
    const PlayerMotor& m = *playerMotor;
    const bool out = canShoot || m.hideWeapon || m.crouched || m.cancelSprint || sightsReloading() ||
                     (m.midPos < m.standingCamHeight && m.proneRisen) || !m.moving;
    const char* clip = sprintClip();
    const float now = static_cast<float>(time().time);
    if (out && sprintAnimState) {
        if (weaponInventory) weaponInventory->sprintSwitchTime = now;
        // The clip's time can have run past its end. Played backwards from 1.8 it would spend 0.8
        // clip lengths before the weapon began to rise, so it is pulled back to 1 first; the
        // lowering branch does the same at 0.
        if (clips::normalizedTime(AnimationComponent, clip) > 1) clips::setNormalizedTime(AnimationComponent, clip, 1);
        clips::setSpeed(AnimationComponent, clip, PistolSprintAnim ? -4.0f : -2.0f);
        clips::crossFade(AnimationComponent, clip, 0.35f);
        sprintAnimState = false;
    } else if (!out && !sprintAnimState) {
        if (weaponInventory) weaponInventory->sprintSwitchTime = now;
        if (clips::normalizedTime(AnimationComponent, clip) < 0) clips::setNormalizedTime(AnimationComponent, clip, 0);
        clips::setSpeed(AnimationComponent, clip, PistolSprintAnim ? 4.0f : 2.0f);
        clips::crossFade(AnimationComponent, clip, 0.35f);
        sprintAnimState = true;
        if (weaponInventory && weaponInventory->switching && sightsReloading())
            clips::crossFade(WeaponAnimationComponent, "Reload", 0.35f);
    }
}

} // namespace sf
