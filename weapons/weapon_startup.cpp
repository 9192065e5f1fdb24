// Start-up (once per weapon object) and drawing (every time the inventory draws it).
#include "platform/anim/scene/animation.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/ammo_label.hpp"
#include "platform/kit/body_model.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_clips.hpp"
#include "weapons/weapon_rules.hpp"

namespace sf {

namespace {

// The camera rig of the camera the weapon hangs from, or the scene's.
CameraRig* mainCameraRig(const Component& c) {
    if (auto* rig = c.gameObject().getComponentInParent<CameraRig>(true)) return rig;
    return c.engine().findObjectOfType<CameraRig>(true);
}

} // namespace

// Everything about the player is reached through the camera rig, so without a rig the camera,
// player, weapon root and character all become null. Both start and InitializeWeapon call this
// first, because their later lookups build on these pointers.
void WeaponBehavior::findPlayerReferences() {
    myTransform = &gameObject();
    cameraRig = mainCameraRig(*this);
    mainCamTransform = cameraRig ? &cameraRig->gameObject() : nullptr;
    playerObj = cameraRig ? cameraRig->playerObj : nullptr;
    weaponObj = cameraRig ? cameraRig->weaponObj : nullptr;
    playerCharacter = playerObj ? playerObj->getComponent<PlayerCharacter>() : nullptr;
}

void WeaponBehavior::findAudioSources() {
    aSources = weaponObj ? weaponObj->getComponents<AudioSource>() : std::vector<AudioSource*>{};
    // With fewer than three sources the named pointers keep their previous values, null if none
    // were ever found, so callers test them before use.
    if (aSources.size() < 3) return;
    otherfx = aSources[1];
    firefx = aSources[0];
    firefx->clip = fireSnd;
    autoFireAsource1 = aSources[0];
    autoFireAsource2 = aSources[2];
}

void WeaponBehavior::playEffectSound(const AudioClip* clip) {
    if (!otherfx) return;
    otherfx->volume = 1;
    otherfx->clip = const_cast<AudioClip*>(clip);
    // The volume is set to 1 above, so this scale is 1 as well; the order matters, as a volume of
    // 0 would be divided by here.
    otherfx->playOneShot(clip, 1.0f / otherfx->volume);
}

// Gathers references first, then records the rest values of mesh, materials and muzzle, and
// finally settles the ammunition counts, angles and clip speeds. Missing objects leave null
// pointers or empty lists rather than stopping the start-up. An unarmed weapon leaves partway,
// before anything to do with ammunition or firing.
void WeaponBehavior::start() {
    findPlayerReferences();
    AnimationComponent = gameObject().getComponent<Animation>();
    WeaponAnimationComponent = weaponMesh ? weaponMesh->getComponent<Animation>() : nullptr;
    CameraAnimationComponent = mainCamTransform ? mainCamTransform->getComponent<Animation>() : nullptr;
    if (playerCharacter) {
        playerMotor = playerCharacter->playerMotor;
        sightsController = playerCharacter->sightsController;
        weaponInventory = playerCharacter->weaponInventory;
        playerInput = playerCharacter->playerInput;
        lookController = playerCharacter->lookController;
        weaponMount = playerCharacter->weaponMount;
        impactEffects = playerCharacter->impactEffects;
    }
    bodyModel = playerMotor && playerMotor->visibleBody ? playerMotor->visibleBody->getComponent<BodyModel>() : nullptr;
    if (weaponMesh) {
        // Kept as the mesh's unmodified position and scale, taken before anything here could alter
        // them.
        weaponMeshInitalPos = weaponMesh->localPosition;
        initialWeaponMeshScale = weaponMesh->localScale;
    }

    ammoGuiObj = weaponInventory ? weaponInventory->ammoGuiObjInstance : nullptr;
    ammoLabel = ammoGuiObj ? ammoGuiObj->getComponent<AmmoLabel>() : nullptr;
    ammoLabelList = ammoGuiObj ? ammoGuiObj->getComponentsInChildren<AmmoLabel>(true) : std::vector<AmmoLabel*>{};
    if (playerCharacter && !playerCharacter->showAmmo) {
        if (ammoLabel && ammoLabel->guiTextComponent) ammoLabel->guiTextComponent->setEnabled(false);
        // The second label is optional, so the list's size is checked before element 1 is read.
        if (ammoLabelList.size() > 1 && ammoLabelList[1]->guiTextComponent)
            ammoLabelList[1]->guiTextComponent->setEnabled(false);
    }

    findAudioSources();
    if (weaponInventory) {
        shadeColor = weaponInventory->shadeColor;
        sunLightObj = weaponInventory->sunLightObj;
    }
    meshRenderers = weaponMesh ? weaponMesh->getComponentsInChildren<Renderer>(true) : std::vector<Renderer*>{};
    materialList.clear();
    for (Renderer* r : meshRenderers) {
        // The excluded renderer is left out of materialList, and therefore out of the colours
        // gathered from it.
        if (r == ignoreMeshShading) continue;
        tempWeapMaterials.assign(1, &r->material()); // the renderer's own copy
        for (Material* m : tempWeapMaterials) materialList.push_back(m);
    }
    tempWeapMaterials.clear();
    materialColors_.clear();
    // Runs parallel to materialList: entry i is the starting colour of material i. A material
    // without the property gets white, so the indices stay in step.
    for (Material* m : materialList) materialColors_.push_back(m->hasColor("_Color") ? m->getColor("_Color") : colors::white);
    capsule = playerObj ? playerObj->getComponent<Collider>() : nullptr;

    // An explicit shot origin wins; otherwise the point lies shotOriginDist ahead of the muzzle
    // flash. That point is taken before the flash's local rotation is zeroed, so it uses the
    // authored direction.
    if (shotOrigin) {
        origin = shotOrigin->position();
    } else if (muzzleFlash) {
        origin = muzzleFlash->position() + muzzleFlash->forward() * shotOriginDist;
        muzzleFlash->setLocalEulerAngles({0, 0, 0});
    }
    if (muzzleFlash) {
        muzzleRendererComponent = muzzleFlash->getComponent<Renderer>();
        if (muzzleLightObj) muzzleLightComponent = muzzleLightObj->getComponent<Light>();
    }
    // Set ahead of the unarmed return, so an unarmed weapon counts as started too.
    started_ = true;
    if (unarmed) return;

    if (melee()) {
        // Swings do not use up the clip in FireOneShot, so a full one stays full.
        bulletsLeft = bulletsPerClip;
    } else {
        if (muzzleRendererComponent) {
            muzzleRendererComponent->setEnabled(false);
            muzzleFlashColor = muzzleRendererComponent->material().getColor("_TintColor");
        }
        if (muzzleLightComponent) muzzleLightComponent->setEnabled(false);
        // With a clip of 30, a stored 45 becomes 30 and -1 becomes 0. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp requires.
        bulletsLeft = std::clamp(bulletsLeft, 0, std::max(bulletsPerClip, 0));
    }
    muzzleFlashReduction = weapon_rules::muzzleFlashReduction(projectileCount, semiAuto);
    // Clears bit 18 and keeps the other layers, so that the second ray in resolve passes through
    // objects on that layer.
    liquidMask = bulletMask & ~(1u << 18);
    shootStartTime = -1;
    shotSpreadAmt = shotSpread;
    gunAngles = gunAnglesTarget;
    if (weaponMesh) initialRollAngle = weaponMesh->localEulerAngles().z;
    gameObject().setLocalEulerAngles(gunAngles);

    clips::setSpeed(AnimationComponent, "RifleSprinting", -1.5f);
    if (PistolSprintAnim) clips::setSpeed(AnimationComponent, "PistolSprinting", -1.5f);
    clips::setSpeed(WeaponAnimationComponent, "Fire", fireAnimSpeed);
    clips::setSpeed(WeaponAnimationComponent, "Ready", readyAnimSpeed);
    clips::setSpeed(WeaponAnimationComponent, "Reload", reloadAnimSpeed);
    if (batchReload()) clips::setSpeed(WeaponAnimationComponent, "Neutral", 1.5f);
    initialSilentShots = silentShots;
    // Needs bulletsLeft already clamped. Only ammo and bulletsToReload are taken from the result;
    // bulletsLeft keeps the value set above.
    const weapon_rules::Counts counts =
        weapon_rules::startCounts({ammo, bulletsLeft, bulletsToReload}, maxAmmo, bulletsPerClip, false);
    ammo = counts.ammo;
    bulletsToReload = counts.bulletsToReload;
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
}

// Prepares the weapon in two stages. References, sound sources, pull state and flashlight are
// renewed on every call; the angles, ready time, ready sound and ready clip follow only for an
// armed weapon during an inventory switch, once the level has run for over two seconds.
void WeaponBehavior::InitializeWeapon() {
    findPlayerReferences();
    if (playerCharacter) sightsController = playerCharacter->sightsController;
    weaponInventory = weaponObj ? weaponObj->getComponent<WeaponInventory>() : nullptr;
    WeaponAnimationComponent = weaponMesh ? weaponMesh->getComponent<Animation>() : nullptr;
    if (playerCharacter) playerMotor = playerCharacter->playerMotor;

    findAudioSources();
    if (firefx) {
        firefx->spatialBlend = 0;
        firefx->panStereo = 0;
        firefx->velocityUpdate = true;
    }
    // findAudioSources gives the fire clip to source 0 only, so the second automatic-fire source
    // receives it here.
    if (autoFireAsource2) autoFireAsource2->clip = fireSnd;

    // Drops a pull left unfinished when the weapon was last in hand, so it cannot carry over into
    // this draw.
    pullAnimState = releaseAnimState = fireOnReleaseState = false;
    firingPauseMinimumTime = fireRate;
    fireHoldTimer = fireHoldMult = 0;
    capsule = playerObj ? playerObj->getComponent<Collider>() : nullptr;

    // A weapon that neither reloads nor is marked nonReloadWeapon is hidden once its ammo is gone.
    // The same condition makes handling() report it as spent.
    if (!unarmed && !doReload && !nonReloadWeapon && ammo <= 0 && playerMotor) playerMotor->hideWeapon = true;
    if (useLight) setFlashlight(lightOn);

    // A reloading weapon counts as armed even with no ammo left, and a melee weapon needs none.
    const bool armed = ammo > 0 || doReload || meleeSwingDelay > 0;
    const bool inPlay = time().timeSinceLevelLoad() > 2.0;
    if (unarmed || !armed || !inPlay || !weaponInventory || !weaponInventory->switching) return;

    // A reload cut short by the switch must not go on and complete during this draw; the sights'
    // reloading flag is cleared with it.
    stopSequence("Reload");
    setSightsReloading(false);
    startTime = static_cast<float>(time().time);
    myTransform = &gameObject();
    gunAngles = gunAnglesTarget;
    gameObject().setLocalEulerAngles(gunAngles);

    if (WeaponAnimationComponent && (fireOnRelease || batchReload())) {
        WeaponAnimationComponent->playAutomatically = true;
        // Normalized time 1 is the end of a clip, so both clips are placed at their finish.
        clips::setNormalizedTime(WeaponAnimationComponent, "Ready", 1);
        clips::setNormalizedTime(WeaponAnimationComponent, "Fire", 1);
    }
    if (isOffhandThrow) {
        // The flag serves for a single draw. That draw has its ready time scaled, for example 0.6
        // * 0.5 = 0.3, and skips the ready sound and clip.
        isOffhandThrow = false;
        readyTimeAmt = readyTime * offhandThrowReadyMod;
        return;
    }
    readyTimeAmt = readyTime;
    playEffectSound(readySnd);
    if (WeaponAnimationComponent && !weaponInventory->offhandThrowActive) {
        clips::rewind(WeaponAnimationComponent, "Ready");
        clips::setSpeed(WeaponAnimationComponent, "Ready", readyAnimSpeed);
        clips::crossFade(WeaponAnimationComponent, "Ready", 0.35f);
    }
}

// Abandons a held shot: with the flags and both hold values cleared, the next pull builds up from
// zero.
void WeaponBehavior::CancelWeaponPull() {
    pullAnimState = releaseAnimState = fireOnReleaseState = false;
    fireHoldTimer = fireHoldMult = 0;
}

void WeaponBehavior::switchedAway() {
    bulletsReloaded = 0;
    // The holster clip is optional, and without it the weapon leaves with no animation.
    if (WeaponAnimationComponent && WeaponAnimationComponent->HasClip("Holster"))
        WeaponAnimationComponent->CrossFade("Holster", 0.1f);
}

// Builds a fresh copy that mixes fixed settings with live state such as shooting, fireHoldMult and
// shootStartTime. The copy does not follow later changes, so a reader that needs current values
// has to ask again.
KitWeaponHandling WeaponBehavior::handling() const {
    KitWeaponHandling h;
    h.unarmed = unarmed;
    // Describes the weapon itself; an offhand blow struck with a gun shows up in meleeActive
    // instead.
    h.melee = meleeSwingDelay != 0;
    h.canZoom = canZoom;
    h.zoomIsBlock = zoomIsBlock;
    h.scoped = isSniper;
    h.pistol = PistolSprintAnim;
    h.zoomFOV = zoomFOV;
    h.zoomSensitivity = zoomSensitivity;
    h.unzoomPosition = {weaponUnzoomXPosition, weaponUnzoomYPosition, weaponUnzoomZPosition};
    h.zoomPosition = {weaponZoomXPosition, weaponZoomYPosition, weaponZoomZPosition};
    h.sprintPosition = {weaponSprintXPosition, weaponSprintYPosition, weaponSprintZPosition};
    h.backstabPosition = {weaponBackstabXPosition, weaponBackstabYPosition, weaponBackstabZPosition};
    h.kickBackAmtUnzoom = kickBackAmtUnzoom;
    h.kickBackAmtZoom = kickBackAmtZoom;
    h.swayAmountUnzoomed = swayAmountUnzoomed;
    h.swayAmountZoomed = swayAmountZoomed;
    h.idleSwayAmt = idleSwayAmt;
    h.zoomIdleSwayAmt = zoomIdleSwayAmt;
    h.walkBobAmountX = walkBobAmountX;
    h.walkBobAmountY = walkBobAmountY;
    h.sprintBobAmountX = sprintBobAmountX;
    h.sprintBobAmountY = sprintBobAmountY;
    h.zBobWalk = zBobWalk;
    h.zBobSprint = zBobSprint;
    h.pivotBob = pivotBob;
    h.pivotBobSpeed = pivotBobSpeed;
    h.strafeSideUnzoom = strafeSideUnzoom;
    h.strafeSideZoom = strafeSideZoom;
    h.strafeSideSprint = strafeSideSprint;
    h.pullBackAmt = pullBackAmt;
    h.fireRate = fireRate;
    h.shooting = shooting;
    h.canShoot = canShoot;
    h.meleeActive = meleeActive;
    // A reloading weapon is never reported as spent, even with ammo at 0.
    h.spent = !unarmed && !doReload && !nonReloadWeapon && ammo < 1;
    h.shootStartTime = shootStartTime;
    h.randZkick = randZkick;
    h.fireHoldMult = fireHoldMult;
    return h;
}

} // namespace sf
