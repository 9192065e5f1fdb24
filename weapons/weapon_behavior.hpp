#pragma once
// The component every weapon of the player carries: its configuration (WeaponData), its
// runtime state (WeaponState) and its status as the rest of the game sees it. The HUD
// reads the held weapon's counts and icon, the loadout marks bought weapons as owned and
// gives the first gun its reserve, and the kit reads the block and placement settings and
// asks for reloads through KitWeapon.
//
// The work is split by concern: start-up and drawing (weapon_startup.cpp), the frame update
// (weapon_update.cpp), readiness, sprint pose and fire mode (weapon_readiness.cpp), reloading
// (weapon_reload.cpp) and the model's roll after every frame (weapon_pose.cpp). Decisions
// that need no scene are the pure rules of weapon_rules.hpp.
#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "weapons/weapon_data.hpp"
#include "weapons/weapon_state.hpp"

namespace sf {

class WeaponBehavior : public Component, public KitWeapon, public WeaponData, public WeaponState {
    SF_COMPONENT(WeaponBehavior)
public:
    // --- status
    int currentWeaponIndex = 0; // icon index in the HUD's weapon icon list (0 to 9)
    bool haveWeapon = false;    // the player owns this weapon
    int ammo = 150;             // reserve rounds outside the magazine
    int bulletsLeft = 0;        // rounds in the magazine

    // --- operations
    // Draws the weapon: refreshes what drawing needs and, during play, restarts the ready delay.
    void InitializeWeapon();
    // Ends any hold-to-throw pull or release.
    void CancelWeaponPull();
    // Starts a reload when one is allowed now; true when it started.
    bool CheckForReload() override;
    // One attack, when the weapon may attack now: its sound, the shot sequence, the muzzle
    // flash and the shell.
    void Fire();
    // Schedules the shot sound at `playTime` on the audio clock, on the two fire sources in turn.
    void PlayerAltAutoFireSources(double playTime);
    // Shows the muzzle flash of a gun shot.
    void MuzzFlash();
    // The direction of one pellet, in world space (not normalised).
    Vec3 SprayDirection();
    // What a pellet, a swing or an off-hand attack hit: push, damage, marker, effects.
    void HitObject(const RaycastHit& hit, Vec3 directionArg, bool isSecondCast);
    // The camera's jerk and the view's climb of one gun shot.
    void WeaponKick();
    // The slow-motion kill camera, started by a sniper hit on flesh.
    Sequence ActionCamera();

    // --- what the kit sees
    bool isOwned() const override { return haveWeapon; }
    bool cyclesInSelection() const override { return cycleSelect; }
    void drawn() override { InitializeWeapon(); }
    void setOffhandThrow(bool value) override { isOffhandThrow = value; }
    void switchedAway() override;
    KitWeaponHandling handling() const override;
    float shellSpinUp() const override { return shellRotateUp; }
    float shellSpinSide() const override { return shellRotateSide; }
    int shellLifetime() const override { return shellDuration; }
    bool aimBlocks() const override { return zoomIsBlock; }
    float blockDefense() const override { return blockDefenseAmt; }
    bool blocksMeleeOnly() const override { return onlyBlockMelee; }
    float fireInterval() const override { return fireRate; }
    double lastAttackTime() const override { return shootStartTime; }
    bool shotsAreSilent() const override { return silentShots; }
    float blockCone() const override { return blockCoverage; }
    const AudioClip* blockClip() const override { return blockSound; }
    bool hitEndsBlock() const override { return hitCancelsBlock; }

    void start() override;
    void update() override;
    void lateUpdate() override;

    // Registration by concern: status here, configuration in weapon_data.cpp, runtime
    // state in weapon_state.cpp.
    static void describe(TypeBuilder<WeaponBehavior>& t);
    static void describeData(TypeBuilder<WeaponBehavior>& t);
    static void describeState(TypeBuilder<WeaponBehavior>& t);

private:
    // Finds the references that start-up and drawing share.
    void findPlayerReferences();
    void findAudioSources();
    // Plays a clip once on the effects source at full volume.
    void playEffectSound(const AudioClip* clip);
    bool melee() const { return meleeSwingDelay != 0; }
    bool batchReload() const { return bulletsToReload != bulletsPerClip; }
    bool sightsReloading() const;
    void setSightsReloading(bool value);
    bool weaponRaised();
    const char* sprintClip() const { return PistolSprintAnim ? "PistolSprinting" : "RifleSprinting"; }

    // --- frame update sections
    void updateShading(float sdt);
    void updateAmmoLabels();
    void fadeMuzzle(float dt);
    void updateGunAngles(float sdt);
    void updateFlashlight();
    void setFlashlight(bool on);

    // --- readiness, sprint pose and fire mode
    void recover();
    void updatePose();
    void updateDryFire();
    void updateFireMode();
    void updateSprintClips();

    // --- attacks
    bool offhandAttack() const { return meleeActive; }
    void holdToThrow();
    void offhandMelee();
    void fireInput();
    void burstContinuation();
    Sequence FireOneShot();
    Sequence SpawnShell();
    void tracePellet(Vec3 aimOrigin);
    void launchProjectile();
    void resolve(const RaycastHit& hit, Vec3 directionArg);

    // --- reload
    void reloadGate();
    void cancelReload();
    Sequence Reload();
    void loadStep();

    // Where the roll was applied last frame, to take it off again when nothing re-posed the model.
    Vec3 rolledPosition_{0};
    Quat rolledRotation_{1, 0, 0, 0};
    Vec3 unrolledPosition_{0};
    Quat unrolledRotation_{1, 0, 0, 0};
    bool rolled_ = false;
    // The shaded materials' own colours; the shade tints them rather than replacing them.
    std::vector<Color> materialColors_;
    bool started_ = false;
    int killCameras_ = 0; // kill camera sequences running
};

} // namespace sf
