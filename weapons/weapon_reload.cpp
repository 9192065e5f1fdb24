// Reloading: the gates that start and cancel a reload, and the timed sequence "Reload" that
// refills the magazine at once or batch by batch.
#include <algorithm>

#include "platform/core/audio_models.hpp"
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

// Starts a reload on request, unless one is running, there is no reserve, the magazine is full,
// the last shot is too recent or fire is held. True means the sequence was started; Reload has
// gates of its own and may still end without loading.
bool WeaponBehavior::CheckForReload() {
    const double now = time().time;
    if (sightsReloading() || ammo < 1 || !doReload || bulletsLeft >= bulletsPerClip || now - shootStartTime <= fireRate ||
        (playerInput && playerInput->fireHold()))
        return false;
    // While this is set, cancelReload does not grant the magazine for a reload that is more than
    // half done. updatePose clears it on a general recovery.
    sprintReloadState = true;
    startSequence("Reload", Reload());
    return true;
}

void WeaponBehavior::reloadGate() {
    if (!playerMotor) return;
    const double now = time().time;
    weapon_rules::CancelCheck c;
    c.sprintActive = playerMotor->sprintActive;
    c.sprintReload = playerMotor->sprintReload;
    c.cancelSprint = playerMotor->cancelSprint;
    c.moving = playerMotor->moving;
    c.fireHeld = playerInput && playerInput->fireHold();
    c.batchReload = batchReload();
    c.hidden = playerMotor->hideWeapon;
    c.bulletsReloaded = bulletsReloaded;
    c.bulletsToReload = bulletsToReload;
    c.now = now;
    c.reloadEndTime = reloadEndTime;
    c.reloadTime = reloadTime;
    // The cancel test comes first and returns for any reason, even when no reload is running. A
    // frame that cancels therefore cannot start an automatic reload as well, and none starts while
    // the weapon is hidden.
    if (weapon_rules::reloadCancel(c) != weapon_rules::ReloadCancel::None) {
        cancelReload();
        return;
    }
    weapon_rules::AutoReloadCheck a;
    a.bulletsLeft = bulletsLeft;
    a.ammo = ammo;
    a.now = now;
    a.shootStartTime = shootStartTime;
    a.startTime = startTime;
    a.fireRate = fireRate;
    a.readyTimeAmt = readyTimeAmt;
    a.canShoot = canShoot;
    a.sprintReload = playerMotor->sprintReload;
    a.reloading = sightsReloading();
    a.switching = weaponInventory && weaponInventory->switching;
    if (!weapon_rules::autoReloadDue(a)) return;
    startSequence("Reload", Reload());
    if (!batchReload()) clips::setSpeed(WeaponAnimationComponent, "Reload", reloadAnimSpeed);
    clips::setSpeed(WeaponAnimationComponent, "Ready", readyAnimSpeed);
}

void WeaponBehavior::cancelReload() {
    if (!sightsReloading()) return;
    const double now = time().time;
    setSightsReloading(false);
    stopSequence("Reload");
    if (batchReload()) {
        // Rounds from finished batches are already in the magazine and stay there; only the count
        // of this run is reset. With the count at zero, the next Reload loads its first batch
        // without waiting.
        bulletsReloaded = 0;
        reloadStartTime = reloadEndTime = reloadLastStartTime = -16;
        clips::setSpeed(WeaponAnimationComponent, "Neutral", 1.5f);
        if (WeaponAnimationComponent) WeaponAnimationComponent->Play("Neutral");
    }
    for (const char* clip : {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol", "CameraReloadSingle", "CameraSwitch"})
        clips::setNormalizedTime(CameraAnimationComponent, clip, 1);
    // With a reloadTime of 2 and a start at 10, a cancel at 11.2 is past the half-way mark of 11
    // and still loads; one at 10.8 does not.
    if (!batchReload() && now > reloadStartTime + reloadTime * 0.5 && !sprintReloadState) {
        // More than half done: the magazine goes in after all.
        const weapon_rules::Load after = weapon_rules::magazineLoad(bulletsPerClip, {bulletsLeft, ammo, bulletsReloaded});
        // Must be worked out before bulletsLeft is overwritten on the next line.
        bulletsNeeded = bulletsPerClip - bulletsLeft;
        bulletsLeft = after.bulletsLeft;
        ammo = after.ammo;
        sprintReloadState = true;
        // Leaves before the sound is stopped and the clip reversed, since this reload counts as
        // completed.
        return;
    }
    if (otherfx) otherfx->clip = nullptr;
    if (otherfx) otherfx->stop();
    if (!batchReload()) {
        // The negative speed plays the reload movement backwards, half as fast again as it runs
        // forwards, so the hands return from wherever they had got to.
        clips::setSpeed(WeaponAnimationComponent, "Reload", reloadAnimSpeed * -1.5f);
        clips::crossFade(WeaponAnimationComponent, "Reload", 0.35f);
    }
}

Sequence WeaponBehavior::Reload() {
    const double now = time().time;
    // These gates come before any state is touched, so a refused reload leaves the zoom, sounds
    // and reloading flag alone.
    if (meleeActive || time().timeSinceLevelLoad() <= 2.0 || ammo < 1) co_return;
    if (playerMotor) {
        const PlayerMotor& m = *playerMotor;
        const bool sprintingAway = m.sprintActive && (std::abs(horizontal) > 0.75f || std::abs(vertical) > 0.75f) &&
                                   !m.cancelSprint && !m.sprintReload;
        if (sprintingAway || m.hideWeapon) co_return;
    }
    if (playerCharacter) playerCharacter->zoomed = false;
    if (!batchReload()) {
        if (otherfx) {
            otherfx->volume = 1;
            otherfx->clip = reloadSnd;
            otherfx->play();
        }
        const char* camera = PistolSprintAnim                                          ? "CameraReloadPistol"
                             : (weaponNumber == 5 || weaponNumber == 6 || weaponNumber == 7) ? "CameraReloadAK47"
                                                                                           : "CameraReloadMP5";
        // A cancelled reload leaves the camera clips at their end and the weapon's clip running
        // backwards. Both are therefore rewound and given a forward speed before they fade in.
        clips::rewind(CameraAnimationComponent, camera);
        clips::setSpeed(CameraAnimationComponent, camera, 1);
        clips::crossFade(CameraAnimationComponent, camera, 0.35f);
        clips::rewind(WeaponAnimationComponent, "Reload");
        clips::setSpeed(WeaponAnimationComponent, "Reload", reloadAnimSpeed);
        clips::crossFade(WeaponAnimationComponent, "Reload", 0.35f);
    }
    setSightsReloading(true);
    reloadStartTime = static_cast<float>(now);
    burstState = false;
    burstShotsFired = 0;
    // The first batch of a run goes in at once because bulletsReloaded is still 0; later batches
    // wait reloadTime. A magazine reload waits every time.
    if (!batchReload() || bulletsReloaded >= 1) {
        co_await WaitSeconds{reloadTime};
    }
    loadStep();
}

// For batches this and Reload call each other in turn. With room for 8, 5 loaded, a batch of 1 and
// ample reserve, the steps give 6, 7 and 8; one more step then finds no room, clears the count and
// ends the chain.
void WeaponBehavior::loadStep() {
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    if (!batchReload()) {
        setSightsReloading(false);
        const weapon_rules::Load after = weapon_rules::magazineLoad(bulletsPerClip, {bulletsLeft, ammo, bulletsReloaded});
        bulletsLeft = after.bulletsLeft;
        ammo = after.ammo;
        return;
    }
    // The room before this batch goes in. The tests below need this older figure: with 7 of 8
    // loaded it is 1, which marks this batch as the last although the magazine is full by then.
    const int needed = bulletsNeeded;
    // Start-up keeps the batch at one or more; a batch set to none later still loads one.
    const int batch = std::max(bulletsToReload, 1);
    const weapon_rules::Load after = weapon_rules::batchLoad(bulletsPerClip, batch, {bulletsLeft, ammo, bulletsReloaded});
    bulletsLeft = after.bulletsLeft;
    ammo = after.ammo;
    bulletsReloaded = after.bulletsReloaded;
    if (needed < 1) {
        setSightsReloading(false);
        bulletsReloaded = 0;
        return;
    }
    // The next batch starts now; its first step runs before the rest of this one.
    startSequence("Reload", Reload());
    if (needed > bulletsToReload && ammo > 0) {
        if (otherfx) otherfx->clip = reloadSnd;
        clips::setSpeed(WeaponAnimationComponent, "Reload", shellRldAnimSpeed);
    } else {
        if (otherfx) otherfx->clip = reloadLastSnd;
        clips::setSpeed(WeaponAnimationComponent, "Reload", 1);
        reloadLastStartTime = static_cast<float>(time().time);
        // Has to follow startSequence above, because the new Reload sets the flag in its first
        // step and would undo this. The last batch thus stops counting as reloading while its clip
        // still plays.
        setSightsReloading(false);
    }
    if (otherfx) {
        otherfx->volume = 1;
        const float scale = time().timeScale;
        // Pitch follows the clock, so in slow motion at 0.2 the sound is drawn between 0.19 and
        // 0.2 and drags along with the picture.
        otherfx->pitch = random().range(0.95f * scale, scale);
        otherfx->playOneShot(otherfx->clip, 1.0f / otherfx->volume);
    }
    clips::rewind(WeaponAnimationComponent, "Reload");
    clips::crossFade(WeaponAnimationComponent, "Reload", 0.35f);
    clips::rewind(CameraAnimationComponent, "CameraReloadSingle");
    clips::setSpeed(CameraAnimationComponent, "CameraReloadSingle", 1);
    clips::crossFade(CameraAnimationComponent, "CameraReloadSingle", 0.35f);
    // Stamped after each batch; reloadCancel adds reloadTime to it when held fire asks to break
    // off.
    reloadEndTime = static_cast<float>(time().time);
}

} // namespace sf
