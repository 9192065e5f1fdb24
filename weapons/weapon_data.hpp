#pragma once
// The weapon's configuration: what the scene's author sets on each weapon object, with
// the constructor's defaults. A base of WeaponBehavior, so every value is a direct member
// of the component under its authored name. After start-up only ammo, bulletsLeft,
// semiAuto, burstFire, silentShots, lightOn, haveWeapon and droppable change at run time.
#include <cstdint>

#include "platform/core/math.hpp"

namespace sf {

class AudioClip;
class GameObject;
class Light;
class Renderer;

struct WeaponData {
    // --- identity and inventory
    int weaponNumber = 0;          // slot in the player's weapon list
    bool cycleSelect = true;       // takes part in next/previous cycling
    bool droppable = true;
    bool addsToTotalWeaps = true;
    bool dropWillDupe = false;
    GameObject* weaponDropObj = nullptr;
    GameObject* weaponMesh = nullptr; // the visible model, which plays the weapon's clips (required)
    bool unarmed = false;             // the empty-hands slot
    bool isSniper = false;            // a "Flesh" hit starts the kill camera
    GameObject* actionCamera = nullptr;
    GameObject* controls = nullptr;   // touch overlay, hidden during the kill camera
    float pushForce = 0;
    bool verticalWeapon = false;
    bool PistolSprintAnim = false;

    // --- ammunition and reloading
    int bulletsPerClip = 30;
    int bulletsToReload = 50; // clamped to 0..bulletsPerClip at start-up
    int maxAmmo = 999;
    bool doReload = true;
    bool nonReloadWeapon = false;
    float reloadTime = 1.75f;
    float reloadLastTime = 1.2f;
    float reloadAnimSpeed = 1.15f;
    float shellRldAnimSpeed = 0.7f;
    float readyTime = 0.6f;
    float readyAnimSpeed = 1.0f;
    float offhandThrowReadyMod = 0.4f;
    AudioClip* reloadSnd = nullptr;
    AudioClip* reloadLastSnd = nullptr;
    AudioClip* noammoSnd = nullptr;
    AudioClip* readySnd = nullptr;

    // --- firing
    float fireRate = 0.097f; // also the gate of reload, melee, pull and blocking
    int damage = 10;
    int force = 200;
    float range = 100;
    int projectileCount = 1;
    bool fireModeSelectable = false;
    bool semiAuto = false;
    bool burstFire = false;
    bool burstAndAuto = false;
    int burstShots = 3;
    bool silentShots = false;
    bool fireableUnderwater = true;
    float shotSpread = 0;
    std::uint32_t bulletMask = 0;
    GameObject* shotOrigin = nullptr;
    float shotOriginDist = 0.5f;
    float fireAnimSpeed = 1.0f;
    float fireAnimFadeSpeed = 0.35f;
    AudioClip* fireSnd = nullptr;
    float fireVol = 0.9f;
    bool useTracers = true;
    Vec3 tracerOffset{0, 0, 0};
    float tracerDist = 0, tracerSwimDist = 0, tracerDistTp = 0;

    // --- projectiles and hold-to-throw
    int projectilePoolIndex = 0; // 0: instant hit tests
    float projSpawnForward = 0.5f;
    float projectileForce = 0;
    bool pullProjectileForce = false;
    float minimumProjForce = 1.5f;
    float projRotUp = 0, projRotSide = 0;
    float fuseTime = 2.0f;
    bool fireOnRelease = false;
    float pullTime = 0.5f;
    float releaseTime = 0.5f;
    float maxHoldTime = 3.0f;
    float pullBackAmt = 0;
    float PullAnimSpeed = 1.0f;
    AudioClip* pullSnd = nullptr;
    bool doCamPullAnim1 = false;
    float CamPullAnim1speed = 1.0f;
    bool doCamPullAnim2 = false;
    float CamPullAnim2speed = 1.0f;
    bool doCamReleaseAnim1 = false;
    float CamReleaseAnim1speed = 1.0f;
    bool doCamReleaseAnim2 = false;
    float CamReleaseAnim2speed = 1.0f;

    // --- melee and blocking
    float meleeSwingDelay = 0; // non-zero: a melee weapon
    float meleeAnimSpeed = 1.0f;
    AudioClip* meleeSnd = nullptr;
    bool offhandMeleeAttack = false;
    float meleeAttackTime = 0.3f;
    float offhandMeleeDelay = 0.15f;
    float offhandMeleeRange = 1.5f;
    float offhandMeleeDamage = 100;
    bool allowDownwardMelee = true;
    bool meleeIfNoAmmo = false;
    bool zoomIsBlock = false;      // the aim button blocks instead of zooming
    bool hitCancelsBlock = true;
    float blockDefenseAmt = 0.5f;  // share of a blocked hit's damage that is stopped
    float blockCoverage = 0.45f;   // dot product to the attacker above which a block holds
    bool onlyBlockMelee = false;
    bool shootFromBlock = false;
    AudioClip* blockSound = nullptr;
    bool slomoBackstab = true;
    float blockRoll = 30;
    float backstabRoll = 30;
    float weaponBackstabXPosition = -0.07f, weaponBackstabYPosition = 0.032f, weaponBackstabZPosition = 0;

    // --- muzzle effects
    GameObject* muzzleFlash = nullptr;
    GameObject* muzzleLightObj = nullptr;
    float muzzleLightDelay = 0.1f;
    float muzzleLightReduction = 100;
    bool useBarrelSmoke = true;
    float smokeForward = 0.15f;
    int barrelSmokeShots = 0;
    Vec3 barrelSmokeOffset{0, 0, 0};
    bool useMuzzleSmoke = true;
    Vec3 muzzleSmokeOffset{0, 0, 0};
    float muzzleSmokeAlpha = 0.25f;

    // --- recoil and view kick
    bool useWeaponKick = true;
    float kickUp = 7;
    float kickSide = 2;
    float kickRoll = 15;
    float kickBackAmtUnzoom = -0.025f, kickBackAmtZoom = -0.0175f;
    bool useViewClimb = false;
    float viewClimbUp = 1, viewClimbSide = 1, viewClimbRight = 0.75f;
    bool useRecoilIncrease = false;
    int shotsBeforeRecoil = 4;
    float viewKickIncrease = 1.75f;
    float aimDirRecoilIncrease = 2;

    // --- shell ejection
    bool spawnShell = false;
    int shellRBPoolIndex = 0;
    GameObject* shellEjectPosition = nullptr;
    GameObject* shellEjectPositionZoom = nullptr;
    Vec3 shellScale{1, 1, 1};
    float shellEjectDelay = 0;
    float shellForce = 0.2f;
    float shellUp = 0.75f, shellSide = 1.0f, shellForward = 0.1f;
    float shellRotateUp = 0.25f, shellRotateSide = 0.25f;
    int shellDuration = 5;

    // --- aiming, sway and pose
    bool showAimingCrosshair = true;
    bool showZoomedCrosshair = false;
    bool canZoom = true;
    bool canJumpZoom = false;
    float zoomFOV = 55;
    float zoomFOVDz = 53;
    float zoomSensitivity = 0.3f;
    float weaponUnzoomXPosition = -0.02f, weaponUnzoomYPosition = 0.0127f, weaponUnzoomZPosition = 0;
    float weaponZoomXPosition = -0.07f, weaponZoomYPosition = 0.032f, weaponZoomZPosition = 0;
    float weaponSprintXPosition = 0.075f, weaponSprintYPosition = 0.0075f, weaponSprintZPosition = 0;
    float verticalDZUpper = 31, verticalDZLower = 12, horizontalDZ = 48;
    float swayAmountUnzoomed = 1, swayAmountZoomed = 1;
    float idleSwayAmt = 1, swimIdleSwayAmt = 1, zoomIdleSwayAmt = 1;
    bool pivotWhenZoomed = true;
    float sprintBobAmountX = 1, sprintBobAmountY = 1, walkBobAmountX = 1, walkBobAmountY = 1;
    float zBobWalk = 0.5f, zBobSprint = 0.5f;
    float pivotBob = 2, pivotBobSpeed = 1;
    float strafeSideUnzoom = 0.5f, strafeSideZoom = 0.2f, strafeSideSprint = 0.2f;
    bool doWeaponRoll = true;
    float rollSmoothSpeed = 0.15f;
    float rollSwayAmt = 30;
    float zoomRollBob = 6, walkRollBob = 1.5f, sprintRollBob = 3.5f;
    float strafeRoll = 0.5f;

    // --- weapon shading and weapon light
    bool shadeWeapon = false;
    bool manualShadingMode = false;
    Renderer* ignoreMeshShading = nullptr;
    bool useLight = false;
    GameObject* lightBaseObj = nullptr;
    bool flipLightFacing = false;
    bool useZoomSwitch = false;
    bool lightOn = false;
    Renderer* lightConeMesh = nullptr;
    Light* spot = nullptr;
    Light* point = nullptr;
};

} // namespace sf
