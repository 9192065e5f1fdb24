// The firing cycle (Fire and its sounds and flash) and the trigger logic that asks for it:
// semi-automatic, automatic and burst fire, and the quick off-hand melee attack.
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_clips.hpp"

namespace sf {

// Works in two halves: a chain of gates that return early, then the shot's side effects. Callers
// may therefore ask repeatedly while the trigger is held and leave the pacing to the gates. The
// audio clock spaces the shots; readiness and reload checks use the game clock.
void WeaponBehavior::Fire() {
    const double now = time().time;
    const bool offhand = offhandAttack();
    const bool holdingBreath = playerMotor && playerMotor->holdingBreath;

    if (!offhand) {
        if (doReload ? bulletsLeft <= 0 : ammo <= 0) return;
        if (semiAuto && semiState) return;
    }
    if (cameraRig && cameraRig->rotating) return;
    if (holdingBreath) {
        const bool allowed = offhand || (fireableUnderwater && !(playerMotor && playerMotor->lowerGunForSwim));
        if (!allowed) {
            // Clearing cantFireState keeps a held trigger from repeating the sound on the next
            // refused call.
            if (cantFireState) playEffectSound(noammoSnd);
            cantFireState = false;
            waterFireState = true;
            return;
        }
    }
    const bool reloading = sightsReloading();
    if ((batchReload() || reloading) && !offhand && (doReload || ammo <= 0)) {
        if (reloading) {
            if (!batchReload()) return;
            // A batch reload gives way to a shot once two batches are loaded and reloadTime has
            // passed since reloadEndTime: with bulletsToReload 1, from two rounds up.
            if (!(bulletsLeft >= 2 * bulletsToReload && now > reloadEndTime + reloadTime)) return;
        } else if (bulletsLeft <= 0) {
            return;
        }
    }
    const bool switching = weaponInventory && weaponInventory->switching;
    if (!((canShoot && !switching) || doReleaseFire || offhand)) return;
    if (!(now > recoveryTime + recoveryTimeAmt || doReleaseFire || offhand)) return;
    // The ready delay also binds releases and off-hand attacks, which are exempt from the two
    // checks above.
    if (!(now > startTime + readyTimeAmt)) return;

    const double t = engine().audioTime();
    // Nothing fires sooner than 80% of the interval after the last planned shot: 0.0776 s at the
    // default fireRate of 0.097.
    if (t < lastFireTime + 0.8 * fireRate) return;
    if (t > lastFireTime + firingPauseMinimumTime) nextFireTime = t;
    const float scale = time().timeScale;
    // Below normal speed the interval must also have passed in game time, so slow motion slows the
    // rate of fire.
    if (scale < 1 && now < shootStartTime + fireRate) return;
    // Accepts a shot up to schedulingTime early, which lets its sound be queued for the exact
    // moment.
    if (!(t > nextFireTime - schedulingTime)) return;

    firePitch = random().range(0.96f, 1.0f);
    if (offhand) {
        if (firefx) {
            firefx->clip = meleeSnd;
            firefx->playOneShot(meleeSnd, fireVol);
        }
        silentShots = true;
    } else {
        if (scale == 1) {
            PlayerAltAutoFireSources(nextFireTime);
        } else if (firefx) {
            firefx->clip = fireSnd;
            firefx->playOneShot(fireSnd, fireVol);
        }
        silentShots = initialSilentShots;
    }
    lastFireTime = nextFireTime;
    // Steps from the planned time, not the current one, so frame timing adds no drift: shots
    // planned at 10.000, 10.097 and 10.194 stay evenly spaced though the calls come slightly early
    // or late.
    nextFireTime += fireRate;
    if (batchReload()) {
        bulletsReloaded = 0;
        // Stamps this far back make elapsed-time checks pass at once: -16 plus the default
        // reloadTime of 1.75 is -14.25, before any game time.
        reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
    }

    stopSequence("FireOneShot");
    startSequence("FireOneShot", FireOneShot());

    stopSequence("Reload");
    setSightsReloading(false);
    if (otherfx) otherfx->clip = nullptr;

    if (!melee() && !offhand) {
        if (!(cameraRig && cameraRig->thirdPersonActive)) MuzzFlash();
        if (spawnShell) startSequence("SpawnShell", SpawnShell());
        ++bulletsJustFired;
    }
    if (playerMotor && playerMotor->holdingObject) return;
    shootStartTime = static_cast<float>(now);
    shooting = true;
    doReleaseFire = false;
}

void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
    if (firefx) firefx->clip = fireSnd;
    if (autoFireAsource2) autoFireAsource2->clip = fireSnd;
    // Alternating leaves the previous shot's tail playing on one source while the next is queued
    // on the other.
    AudioSource* next = curAutofireAsource ? autoFireAsource1 : autoFireAsource2;
    // The turn passes before the null check, so a missing source loses just its own turns and the
    // other still sounds.
    curAutofireAsource = !curAutofireAsource;
    if (!next) return;
    next->clip = fireSnd;
    next->volume = fireVol;
    next->playScheduled(playTime);
}

void WeaponBehavior::MuzzFlash() {
    if (!muzzleFlash) return;
    const bool underWater = playerMotor && playerMotor->holdingBreath;
    if (!underWater && muzzleLightObj && muzzleLightComponent) {
        muzzleLightComponent->setEnabled(true);
        muzzleLightComponent->intensity = 8;
    }
    if (underWater && weaponInventory) {
        const Color c = weaponInventory->waterMuzzleFlashColor;
        muzzleFlashColor = {c.r, c.g, c.b, muzzleFlashColor.a};
    } else {
        muzzleFlashColor = {1, 1, 1, muzzleFlashColor.a};
    }
    muzzleFlashColor.a = random().range(0.4f, 0.5f);
    if (muzzleRendererComponent) muzzleRendererComponent->material().setColor("_TintColor", muzzleFlashColor);
    muzzleFlash->localRotation = angleAxis(random().range(0.0f, 1.0f) * 360.0f, kForward);
    if (muzzleRendererComponent) muzzleRendererComponent->setEnabled(true);
}

void WeaponBehavior::offhandMelee() {
    if (!offhandMeleeAttack || (playerMotor && playerMotor->holdingObject)) return;
    const float lookPitch = lookController ? lookController->inputY : 0.0f;
    if (!(lookPitch > -70 || allowDownwardMelee)) return;
    const double now = time().time;
    const bool asked = (playerInput && playerInput->meleePress()) ||
                       (meleeIfNoAmmo && !melee() && ammo == 0 && bulletsLeft == 0 && playerInput && playerInput->firePress());
    const bool crawling = playerMotor && playerMotor->prone && playerMotor->moving;
    if (asked && !meleeActive && now - shootStartTime > fireRate && now > lastMeleeTime + meleeAttackTime &&
        !(weaponInventory && weaponInventory->offhandThrowActive) && fireHoldMult == 0 && now > startTime + readyTimeAmt &&
        !crawling && !burstState) {
        // Must be set before the Fire call below, which reads it through offhandAttack to skip the
        // ammunition and reload checks.
        meleeActive = true;
        lastMeleeTime = static_cast<float>(now);
        meleeBlendState = true;
        // Zeroed audio stamps make the last shot look long past, so Fire's spacing checks pass and
        // the attack is planned for the present.
        lastFireTime = nextFireTime = 0;
        stopSequence("Reload");
        setSightsReloading(false);
        if (otherfx) otherfx->clip = nullptr;
        clips::rewind(CameraAnimationComponent, "Reload");
        clips::setNormalizedTime(WeaponAnimationComponent, "Reload", 1);
        clips::setNormalizedTime(WeaponAnimationComponent, "Fire", 1);
        for (const char* clip : {"CameraReloadAK47", "CameraReloadPistol", "CameraReloadMP5"})
            clips::rewind(CameraAnimationComponent, clip);
        Fire();
    }
    if (now > lastMeleeTime + meleeAttackTime) {
        meleeActive = false;
        if (meleeBlendState && batchReload() && WeaponAnimationComponent) {
            WeaponAnimationComponent->CrossFade("Ready", 0.35f);
            // Jumps to the clip's end, so the blend goes to its final pose without replaying the
            // whole clip.
            clips::setNormalizedTime(WeaponAnimationComponent, "Ready", 1);
            meleeBlendState = false;
        }
    }
}

void WeaponBehavior::fireInput() {
    const bool pulled = fireOnRelease ? (doReleaseFire && !waterFireState)
                                      : (playerInput && playerInput->fireHold() && !meleeActive);
    if (!pulled) {
        semiState = false;
        burstHold = false;
        return;
    }
    if (semiAuto) {
        if (!semiState) {
            Fire();
            // Set after the call, because Fire refuses semi-automatic shots while it is set. It is
            // set even when Fire refused, so a trigger still held does not fire later by itself.
            semiState = true;
        }
    } else if (!burstFire) {
        Fire();
    } else if (!burstState && !burstHold) {
        burstState = true;
        if (burstShotsFired < burstShots) burstHold = true;
    }
}

// Asks for a shot on each call while the burst runs and lets Fire space them. Neither method
// advances burstShotsFired, so a refused call does not shorten the burst.
void WeaponBehavior::burstContinuation() {
    if (!(burstState && burstFire)) return;
    const double now = time().time;
    const bool switching = weaponInventory && weaponInventory->switching;
    if (!canShoot || sightsReloading() || switching || clips::normalizedTime(AnimationComponent, "RifleSprinting") > 0.35f ||
        now < startTime + readyTimeAmt) {
        burstState = false;
        burstShotsFired = 0;
    }
    if (burstShotsFired < burstShots) {
        Fire();
    } else {
        burstState = false;
        burstShotsFired = 0;
    }
}

} // namespace sf
