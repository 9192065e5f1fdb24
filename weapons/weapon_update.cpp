// The frame update of the drawn weapon: presentation steps and the weapon's state machines in
// their fixed order.
#include <cmath>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/ammo_label.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_clips.hpp"

namespace sf {

// Runs one frame of the weapon in two passes. The first, skipped while time stands still,
// refreshes the aim ray, mesh scale, shading, shot origin and labels, then the reload, pose and
// fire mode steps. Sound pitches are set next, even when paused, and the second pass then fades
// the muzzle effects and runs the reload key, throw, melee and firing steps. holdToThrow comes
// before fireInput, so a doReleaseFire it raises is already set when fireInput runs in the same
// frame. Nothing happens until started_ is set.
void WeaponBehavior::update() {
    if (!started_) return;
    const Time& clock = time();
    const float dt = clock.deltaTime;
    const float sdt = clock.smoothDeltaTime;
    // Without a player character the weapon behaves as if its holder were alive.
    const float hitPoints = playerCharacter ? playerCharacter->hitPoints : 100.0f;

    if (clock.timeScale > 0 && dt > 0) {
        if (playerMotor) {
            horizontal = playerMotor->inputX;
            vertical = playerMotor->inputY;
        }
        if (mainCamTransform) {
            const GameObject* parent = gameObject().parent();
            const Vec3 forward = parent ? parent->forward() : gameObject().forward();
            weaponRay = Ray{mainCamTransform->position(), forward};
            // The ray starts at the camera, so the position cancels out and the result is the unit
            // forward vector: (0, 0, 1) becomes (0, 0, 20) and is normalized back to (0, 0, 1).
            weaponLookDirection = glm::normalize(weaponRay.origin + forward * 20.0f - mainCamTransform->position());
        }
        const bool outside = cameraRig && cameraRig->thirdPersonActive;
        // thirdpersonState makes each scale change happen once per switch of view. The mesh is
        // shrunk to a thousandth instead of being disabled.
        if (outside && !thirdpersonState) {
            if (WeaponAnimationComponent && weaponMesh) weaponMesh->localScale = Vec3{0.001f};
            thirdpersonState = true;
        } else if (!outside && thirdpersonState) {
            if (WeaponAnimationComponent && weaponMesh) weaponMesh->localScale = initialWeaponMeshScale;
            thirdpersonState = false;
        }
        if (!doReload && !nonReloadWeapon && ammo < 1 && playerMotor) playerMotor->hideWeapon = true;
        updateShading(sdt);
        if (shotOrigin) {
            origin = shotOrigin->position();
        } else if (muzzleFlash) {
            // Places the origin behind the flash along its forward axis: a flash at z = 2 facing
            // +z with a distance of 0.5 gives z = 1.5. This must precede the reset below, which
            // changes that axis.
            origin = muzzleFlash->position() - muzzleFlash->forward() * shotOriginDist;
            muzzleFlash->setLocalEulerAngles({0, 0, 0});
        }
        updateAmmoLabels();
        if (!unarmed) {
            if (hitPoints >= 1) {
                // True while the last reload's time window is open: a start of 12 and a length of
                // 1.5 keep it set until 13.5.
                lastReload = clock.time < reloadLastStartTime + reloadLastTime;
                if (doReload && !meleeActive) reloadGate();
                updatePose();
                updateDryFire();
                updateFireMode();
            }
            updateSprintClips();
        }
    }

    // Sounds follow the time scale, so they stop while the game is paused.
    if (otherfx) otherfx->pitch = clock.timeScale;
    if (firefx) firefx->pitch = firePitch * clock.timeScale;
    // Copied after firefx has its new pitch, so the automatic fire sources match it within the
    // same frame.
    if (autoFireAsource1 && firefx) autoFireAsource1->pitch = firefx->pitch;
    if (autoFireAsource2 && firefx) autoFireAsource2->pitch = firefx->pitch;
    // Must stay below the pitch lines, otherwise a pause would leave the sounds at their old
    // pitch.
    if (clock.timeScale <= 0) return;

    if (!unarmed) {
        if (hitPoints > 0) {
            fadeMuzzle(dt);
            if (playerInput && playerInput->reloadPress()) CheckForReload();
            holdToThrow();
            offhandMelee();
            fireInput();
            burstContinuation();
            if (clock.time - shootStartTime > 0.2) shooting = false;
        } else {
            // With the player dead, a throw already due to fire has its draw clip stopped and the
            // off-hand throw ended.
            if (doReleaseFire) {
                if (WeaponAnimationComponent) WeaponAnimationComponent->Stop("Pull");
                if (weaponInventory) weaponInventory->offhandThrowActive = false;
            }
            if (WeaponAnimationComponent) WeaponAnimationComponent->Stop("Fire");
        }
    }
    if (sdt > 0 && !unarmed) updateGunAngles(sdt);
    if (useLight) updateFlashlight();
}

void WeaponBehavior::updateShading(float sdt) {
    const Time& clock = time();
    bool tint = false;
    if (shadeWeapon) {
        // The line to the sun is tested only every updateInterval seconds; shaded keeps its last
        // result in between. In manual mode the test is skipped and shaded is left as set
        // elsewhere.
        if (sunLightObj && clock.time > lastUpdate + updateInterval) {
            if (mainCamTransform) litPos = mainCamTransform->position() + mainCamTransform->up() * -0.25f;
            RaycastHit hit;
            if (!manualShadingMode) shaded = physics::linecast(engine(), litPos, sunLightObj->position(), hit, bulletMask);
            lastUpdate = static_cast<float>(clock.time);
        }
        if (shaded) {
            // Only red decides whether to go on darkening. With sdt at 0.02 the step is a tenth of
            // the remaining gap, so red goes from 1 to 0.95 towards a shade of 0.5.
            if (smoothedColor.r > shadeColor.r) {
                smoothedColor = lerp(smoothedColor, shadeColor, clamp01(sdt * 5));
                tint = true;
            }
        } else {
            smoothedColor = lerp(smoothedColor, colors::white, clamp01(sdt * 5));
            tint = true;
        }
    } else {
        smoothedColor = lerp(smoothedColor, colors::white, clamp01(sdt * 5));
        tint = true;
        shaded = false;
    }
    if (!tint) return;
    for (size_t i = 0; i < materialList.size(); ++i) {
        // Tints from the stored base colour, not the material's current one, so the shade does not
        // build up frame after frame. A base of 0.8 at a tint of 0.5 gives 0.4; alpha is kept.
        const Color base = i < materialColors_.size() ? materialColors_[i] : colors::white;
        materialList[i]->setColor("_Color", {base.r * smoothedColor.r, base.g * smoothedColor.g, base.b * smoothedColor.b, base.a});
    }
}

void WeaponBehavior::updateAmmoLabels() {
    AmmoLabel* second = ammoLabelList.size() > 1 ? ammoLabelList[1] : nullptr;
    for (AmmoLabel* label : {ammoLabel, second}) {
        if (!label) continue;
        label->ammoGui = bulletsLeft;
        label->ammoGui2 = ammo;
        // showMags is written only in the other branch, so melee and unarmed weapons leave it as
        // it was.
        if (melee() || unarmed) {
            label->horizontalOffsetAmt = 5;
            label->verticalOffsetAmt = 5;
        } else {
            label->horizontalOffsetAmt = label->horizontalOffset;
            label->verticalOffsetAmt = label->verticalOffset;
            label->showMags = doReload;
        }
    }
}

void WeaponBehavior::fadeMuzzle(float dt) {
    const bool outside = cameraRig && cameraRig->thirdPersonActive;
    if (muzzleFlash && muzzleRendererComponent) {
        if (outside) {
            muzzleRendererComponent->setEnabled(false);
        } else if (muzzleRendererComponent->enabled()) {
            if (muzzleFlashColor.a > 0) {
                // Clamped at zero so that the next frame takes the branch that switches the
                // renderer off. A reduction of 4 over 0.05 s lowers alpha by 0.2.
                muzzleFlashColor.a = std::max(muzzleFlashColor.a - muzzleFlashReduction * dt, 0.0f);
                muzzleRendererComponent->material().setColor("_TintColor", muzzleFlashColor);
            } else {
                muzzleRendererComponent->setEnabled(false);
            }
        }
    }
    if (muzzleLightObj && muzzleLightComponent && !outside && muzzleLightComponent->enabled()) {
        if (muzzleLightComponent->intensity > 0) {
            // The light holds full strength for muzzleLightDelay seconds after the shot, then
            // fades linearly and is disabled on the frame after it reaches zero or less.
            if (time().time - shootStartTime > muzzleLightDelay)
                muzzleLightComponent->intensity -= muzzleLightReduction * dt;
        } else {
            muzzleLightComponent->setEnabled(false);
        }
    }
}

void WeaponBehavior::updateGunAngles(float sdt) {
    // gunAngleVel carries each axis's speed from frame to frame; clearing it in between would make
    // the motion jerk.
    gunAngles.x = smoothDampAngle(gunAngles.x, gunAnglesTarget.x, gunAngleVel.x, 0.14f, sdt);
    gunAngles.y = smoothDampAngle(gunAngles.y, gunAnglesTarget.y, gunAngleVel.y, 0.14f, sdt);
    gunAngles.z = smoothDampAngle(gunAngles.z, gunAnglesTarget.z, gunAngleVel.z, 0.14f, sdt);
    gameObject().setLocalEulerAngles(gunAngles);
}

void WeaponBehavior::setFlashlight(bool on) {
    if (lightConeMesh) lightConeMesh->setEnabled(on);
    if (spot) spot->setEnabled(on);
    if (point) point->setEnabled(on);
}

void WeaponBehavior::updateFlashlight() {
    if (spot && lightBaseObj) {
        Quat r = lightBaseObj->rotation();
        // Multiplying on the right turns the light about its own up axis, not the world's.
        if (flipLightFacing) r = r * angleAxis(180, kUp);
        spot->gameObject().setRotation(r);
    }
    // With useZoomSwitch set, the zoom button toggles the light as well.
    if (playerInput && (playerInput->flashlightPress() || (useZoomSwitch && playerInput->zoomPress()))) {
        playEffectSound(noammoSnd);
        lightOn = !lightOn;
        setFlashlight(lightOn);
    }
}

} // namespace sf
