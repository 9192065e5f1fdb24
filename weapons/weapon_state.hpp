#pragma once
// The weapon's runtime state: references found at start-up and on every draw, clocks,
// state-machine flags, counters and working amounts. A base of WeaponBehavior, so every
// value is a direct member of the component under its own name. Clocks hold game time,
// except nextFireTime and lastFireTime, which hold the audio clock's time. The animation
// players are the scene's Animation components, typed as such so that the weapon's clip
// calls (Play, CrossFade, speed and time of a named clip) need no lookup or cast; the
// transforms are the objects themselves.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class AmmoLabel;
class Animation;
class AudioSource;
class BodyModel;
class CameraRig;
class Collider;
class GameObject;
class ImpactEffects;
class Light;
class LookController;
class Material;
class PlayerCharacter;
class PlayerInput;
class PlayerMotor;
class Renderer;
class Rigidbody;
class SightsController;
class WeaponInventory;
class WeaponMount;

struct WeaponState {
    // --- cached references
    GameObject* playerObj = nullptr;  // from the main camera's CameraRig
    GameObject* weaponObj = nullptr;  // the weapon root: inventory and audio sources
    GameObject* ammoGuiObj = nullptr;
    GameObject* myTransform = nullptr;
    GameObject* mainCamTransform = nullptr;
    PlayerCharacter* playerCharacter = nullptr;
    PlayerMotor* playerMotor = nullptr;
    WeaponInventory* weaponInventory = nullptr;
    PlayerInput* playerInput = nullptr;
    LookController* lookController = nullptr;
    CameraRig* cameraRig = nullptr;
    SightsController* sightsController = nullptr;
    WeaponMount* weaponMount = nullptr;
    BodyModel* bodyModel = nullptr;
    ImpactEffects* impactEffects = nullptr;
    AmmoLabel* ammoLabel = nullptr;             // on ammoGuiObj
    std::vector<AmmoLabel*> ammoLabelList;      // on ammoGuiObj and below; element 1 follows the label
    Animation* AnimationComponent = nullptr;       // on this object: the sprint clips
    Animation* WeaponAnimationComponent = nullptr; // on weaponMesh: ready, fire, reload, melee
    Animation* CameraAnimationComponent = nullptr; // on the main camera: camera reloads and swings
    Collider* capsule = nullptr;                   // the player's capsule (its CharacterController)
    Renderer* muzzleRendererComponent = nullptr;
    Light* muzzleLightComponent = nullptr;
    GameObject* sunLightObj = nullptr;
    std::vector<Renderer*> meshRenderers;
    std::vector<Material*> tempWeapMaterials;
    std::vector<Material*> materialList; // every shaded material; empty until start-up
    std::vector<AudioSource*> aSources;  // on weaponObj, in their order there (three at least)
    AudioSource* firefx = nullptr;            // source 0
    AudioSource* otherfx = nullptr;           // source 1: reload, ready, pull, click
    AudioSource* autoFireAsource1 = nullptr;  // source 0
    AudioSource* autoFireAsource2 = nullptr;  // source 2
    GameObject* shellEjectPos = nullptr;
    GameObject* shell = nullptr;
    GameObject* projectile = nullptr;
    Rigidbody* projBody = nullptr;
    Renderer* muzzleSmokeComponent = nullptr;
    GameObject* shell2 = nullptr;

    // --- clocks and timers
    float shootStartTime = -16; // last shot or attack; -1 once started
    float startTime = 0;
    float readyTimeAmt = 0;
    float recoveryTime = 0;
    float recoveryTimeAmt = 0;
    float lastMeleeTime = 0;
    float reloadStartTime = 0;
    float reloadEndTime = 0;
    float reloadLastStartTime = 0;
    float pullTimer = 0.5f;
    float releaseTimer = 0.5f;
    float fireHoldTimer = 0;
    float fireHoldMult = 0;
    double nextFireTime = 0, lastFireTime = 0; // audio clock
    double schedulingTime = 0.1;
    double firingPauseMinimumTime = 0.05;
    float lastUpdate = 0;
    float updateInterval = 0.25f;
    float barrelSmokeTime = 0;
    bool emitBarrelSmoke = false;

    // --- state flags
    bool canShoot = true;
    bool shooting = false;
    bool sprintAnimState = false;
    bool sprintState = false;
    bool sprintReloadState = false;
    bool lastReload = false;
    bool cantFireState = false;
    bool waterFireState = false;
    bool semiState = false;
    bool burstState = false, burstHold = false;
    bool fireModeState = false;
    bool meleeActive = false;
    bool meleeBlendState = false;
    bool swingSide = false;
    bool thirdpersonState = false;
    bool hideAnimState = false;
    bool pullAnimState = false, releaseAnimState = false, fireOnReleaseState = false, doReleaseFire = false;
    bool isOffhandThrow = false;
    bool initialSilentShots = false;
    bool curAutofireAsource = false;
    bool shaded = false;
    bool reloadState = false, kickRollState = false, lightOnState = false;

    // --- counters
    int burstShotsFired = 0;
    int bulletsNeeded = 0;
    int bulletsReloaded = 0;
    int bulletsJustFired = 0;
    int hitCount = 0;

    // --- working amounts
    float damageAmt = 0, rangeAmt = 0, projectileForceAmt = 0;
    float shotSpreadAmt = 0;
    float kickUpAmt = 0, kickSideAmt = 0, kickRollAmt = 20;
    float randZkick = 0;
    float muzzleFlashReduction = 6.5f;
    Color muzzleFlashColor{1, 1, 1, 0};
    float firePitch = 0;
    float weapRollAmt = 1;
    float strafeSmoothed = 0, rollRot = 0, rollNeutralAngle = 0, rollVel = 0;
    float rollBobAmt = 0, initialRollAngle = 0, rollSmoothSpeedAmt = 0;
    std::uint32_t liquidMask = 0;
    Color shadeColor{0, 0, 0, 0};
    Color smoothedColor{1, 1, 1, 1};
    Vec3 litPos{0, 0, 0};
    Color muzzleSmokeColor{1, 1, 1, 1};
    float initSpec = 0, smoothedSpec = 0;

    // --- geometry
    Vec3 initialWeaponMeshScale{0, 0, 0}, weaponMeshInitalPos{0, 0, 0};
    Vec3 gunAnglesTarget{0, 0, 0}; // rest rotation; open to the scene's author
    Vec3 gunAngles{0, 0, 0}, gunAngleVel{0, 0, 0};
    Quat kickRotation{1, 0, 0, 0};
    float horizontal = 0, vertical = 0;
    Vec3 origin{0, 0, 0};
    Ray weaponRay;
    Vec3 weaponLookDirection{0, 0, 0};
    Vec3 direction{0, 0, 0}, lookDirection{0, 0, 0};
    Vec3 shellEjectDirection{0, 0, 0};
};

} // namespace sf
