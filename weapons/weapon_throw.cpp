// Hold-to-throw for grenades and the bow: holding fire draws the weapon back and builds up the
// throw's strength, letting go plays the throw, and once it has run its course the trigger
// counts as pulled for one shot. The off-hand grenade throw drives the same phases through
// the inventory's grenade button state.
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_clips.hpp"

namespace sf {

// Moves one throw along a little on each call, keeping its place in flags and timestamps between
// calls. Holding a button raises fireHoldMult, and the first such call also starts the draw clips
// and stamps pullTimer. Once the button is up and pullTime has passed, the Fire clip starts and
// releaseTimer is stamped; after releaseTime more, doReleaseFire is raised. The early returns
// leave the flags untouched, so an interrupted throw picks up from the phase it had reached.
void WeaponBehavior::holdToThrow() {
    if (!fireOnRelease || ammo < 1 || meleeActive) return;
    if ((weaponInventory && weaponInventory->displayingGrenade) || (playerMotor && playerMotor->holdingObject)) return;
    const double now = time().time;
    const bool offhandThrow = weaponInventory && weaponInventory->offhandThrowActive;
    const bool grenadeSlot = weaponInventory && weaponNumber == weaponInventory->grenadeWeapon;
    // During an off-hand throw the fire button is ignored, and only the inventory's pull state can
    // keep the draw going. grenadeSlot already implies a non-null inventory.
    const bool pulling = (playerInput && playerInput->fireHold() && !offhandThrow) ||
                         (grenadeSlot && weaponInventory->pullGrenadeState);

    if (pulling && now - shootStartTime > fireRate && now > releaseTimer + releaseTime) {
        // Tested before adding, so a maxHoldTime of 0 never reaches the division. With a maximum
        // of 2 s, holding for 0.5 s gives a multiplier of 0.25.
        if (fireHoldTimer < maxHoldTime) {
            fireHoldTimer += time().deltaTime;
            fireHoldMult = fireHoldTimer / maxHoldTime;
        }
        // Both flags must be clear, so the draw starts once per throw and not again until the
        // previous release has finished.
        if (!pullAnimState && !releaseAnimState) {
            if (WeaponAnimationComponent && WeaponAnimationComponent->HasClip("Pull")) {
                if (AnimationState* s = WeaponAnimationComponent->state("Pull")) s->setLayer(1);
                clips::rewind(WeaponAnimationComponent, "Pull");
                // The off-hand draw plays 1.25 times as fast, so a one-second clip takes 0.8 s;
                // pullTime is not shortened with it.
                clips::setSpeed(WeaponAnimationComponent, "Pull", PullAnimSpeed * (offhandThrow ? 1.25f : 1.0f));
                clips::crossFade(WeaponAnimationComponent, "Pull", 0.35f);
            }
            if (doCamPullAnim1) {
                clips::rewind(CameraAnimationComponent, "CameraMeleeSwingRight");
                clips::setSpeed(CameraAnimationComponent, "CameraMeleeSwingRight", CamPullAnim1speed);
                clips::crossFade(CameraAnimationComponent, "CameraMeleeSwingRight", 0.35f);
            }
            if (doCamPullAnim2) {
                clips::rewind(CameraAnimationComponent, "CameraSwitch");
                clips::setSpeed(CameraAnimationComponent, "CameraSwitch", CamPullAnim2speed);
                clips::crossFade(CameraAnimationComponent, "CameraSwitch", 0.1f);
            }
            if (pullSnd) playEffectSound(pullSnd);
            pullTimer = static_cast<float>(now);
            pullAnimState = releaseAnimState = fireOnReleaseState = true;
            doReleaseFire = false;
        }
        // Checked after the draw has started, so even a brief tap of the grenade button gets a
        // full throw. The release follows on a later call, because pulling was worked out above.
        if (weaponInventory && weaponInventory->pullGrenadeState && grenadeSlot && playerInput && !playerInput->grenadeHold())
            weaponInventory->pullGrenadeState = false;
    } else if (fireOnReleaseState && now > pullTimer + pullTime && now > startTime + readyTimeAmt) {
        // A quick tap still waits out the draw: pulled at 10.0 with a pullTime of 0.5, it is
        // released after 10.5.
        pullAnimState = false;
        // This stamp delays both the shot below and the next draw by releaseTime.
        releaseTimer = static_cast<float>(now);
        if (!(doReload && sightsReloading()) && WeaponAnimationComponent) {
            if (AnimationState* s = WeaponAnimationComponent->state("Fire")) {
                s->setTime(0);
                s->setLayer(1);
            }
            clips::rewind(WeaponAnimationComponent, "Fire");
            clips::setSpeed(WeaponAnimationComponent, "Fire", fireAnimSpeed);
            clips::crossFade(WeaponAnimationComponent, "Fire", 0.15f, PlayMode::StopAll);
            if (doCamReleaseAnim1) {
                clips::rewind(CameraAnimationComponent, "CameraMeleeSwingRight");
                clips::setSpeed(CameraAnimationComponent, "CameraMeleeSwingRight", CamReleaseAnim1speed);
                clips::crossFade(CameraAnimationComponent, "CameraMeleeSwingRight", 0.35f);
            }
            if (doCamReleaseAnim2) {
                clips::rewind(CameraAnimationComponent, "CameraSwitch");
                clips::setSpeed(CameraAnimationComponent, "CameraSwitch", CamReleaseAnim2speed);
                clips::crossFade(CameraAnimationComponent, "CameraSwitch", 0.1f);
            }
        }
        fireOnReleaseState = false;
    }

    if (!fireOnReleaseState && now > releaseTimer + releaseTime) {
        if (releaseAnimState) {
            // A reload with sights withholds the shot, yet releaseAnimState is still cleared so
            // that a new draw can begin.
            if (!(doReload && sightsReloading())) {
                doReleaseFire = true;
                if (otherfx) otherfx->stop();
            }
            releaseAnimState = false;
        }
        // Outside the check above, so the inventory is told the throw is over even when the shot
        // was withheld.
        if (offhandThrow && grenadeSlot) weaponInventory->grenadeThrownState = true;
    }
}

} // namespace sf
