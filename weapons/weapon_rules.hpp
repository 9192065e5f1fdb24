#pragma once
// The weapon's decisions as pure functions of its settings and state: the counts it starts
// with, the muzzle flash's fade rate, the fire-mode cycle, what a reload step loads, when a
// running reload is cancelled, when an empty magazine reloads by itself, and which pose the
// weapon takes. The component gathers the values, asks these, and acts on the answers.

namespace sf::weapon_rules {

// --- start-up
struct Counts {
    int ammo = 0, bulletsLeft = 0, bulletsToReload = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
};
// Reserve within 0..maxAmmo, the batch within 1..bulletsPerClip (0 for a magazine of
// none), and the magazine within 0..bulletsPerClip, or full for a melee weapon.
Counts startCounts(Counts authored, int maxAmmo, int bulletsPerClip, bool melee);

// Alpha the muzzle flash loses per second: fast for several pellets, slower in semi-automatic.
float muzzleFlashReduction(int projectileCount, bool semiAuto);

// --- fire mode
struct FireMode {
    bool semiAuto = false, burstFire = false;
    friend bool operator==(const FireMode&, const FireMode&) = default;
};
struct FireModeSwitch {
    FireMode mode;
    bool switched = false;     // the mode changed: the click plays and the button must be let go
    float flashReduction = 0;  // the muzzle fade rate of the new mode (when switched)
};
// One press of the fire-mode button: semi-automatic to automatic and back, or with
// burstAndAuto semi-automatic, burst, automatic and round again.
FireModeSwitch nextFireMode(FireMode current, bool fireModeSelectable, bool burstAndAuto, int projectileCount);

// --- reload
struct Load {
    int bulletsLeft = 0, ammo = 0, bulletsReloaded = 0;
    friend bool operator==(const Load&, const Load&) = default;
};
// A magazine reload's load step: the magazine is filled from the reserve, as far as it goes.
Load magazineLoad(int bulletsPerClip, Load before);
// A batch reload's load step: one batch of `batch` bullets, as far as the magazine's room and
// the reserve go; bulletsReloaded grows by a batch when the reserve covered what was loaded.
Load batchLoad(int bulletsPerClip, int batch, Load before);

enum class ReloadCancel { None, SprintedAway, FireHeld, Hidden };
struct CancelCheck {
    bool sprintActive = false, sprintReload = false, cancelSprint = false, moving = false;
    bool fireHeld = false, batchReload = false, hidden = false;
    int bulletsReloaded = 0, bulletsToReload = 1;
    double now = 0, reloadEndTime = 0;
    float reloadTime = 0;
};
// Why a running reload stops this frame, in the order the reasons are tested.
ReloadCancel reloadCancel(const CancelCheck& c);

struct AutoReloadCheck {
    int bulletsLeft = 0, ammo = 0;
    double now = 0, shootStartTime = 0, startTime = 0;
    float fireRate = 0, readyTimeAmt = 0;
    bool canShoot = true, sprintReload = false, reloading = false, switching = false;
};
// An empty magazine starts reloading by itself once the weapon has rested after its last
// shot, is ready after its draw, is out of the sprint pose (unless reloading at a sprint is
// allowed), has reserve, and is not already reloading or being switched.
bool autoReloadDue(const AutoReloadCheck& c);

// --- pose
enum class Pose { Ready, Sprint, Climb, Hidden };
struct PoseCheck {
    bool hideWeapon = false, lowerGunForClimb = false;
    bool sprintActive = false, prone = false, reloading = false, sprintReload = false;
    bool crouched = false, zoomed = false, melee = false, cancelSprint = false;
    bool grounded = true, jumping = false, fireHeld = false;
    float fallingDistance = 0;
    bool forwardSprintOnly = true, moving = false;
    float horizontal = 0, vertical = 0;
};
struct PoseDecision {
    Pose pose = Pose::Ready;
    bool generalRecover = false; // out of the sprint pose for a general reason (clears an asked-for reload)
};
PoseDecision pose(const PoseCheck& c);

} // namespace sf::weapon_rules

namespace sf::weapon_rules {

// --- spread and recoil
// Spread of one pellet before growth: narrower while aiming a gun, halved (or a fifth when
// aimed) in semi-automatic on a weapon with selectable modes, three quarters while crouched.
float spreadAmount(float shotSpread, bool zoomed, bool melee, bool selectableSemi, bool crouched);
// Growth of spread with a string of shots: 1 without recoil growth; 1.2 for the first shots
// of a string, then (shots + 1 - shotsBeforeRecoil) to the power 1.2 / divisor.
float recoilGrowth(bool useRecoilIncrease, int bulletsJustFired, int shotsBeforeRecoil, float divisor);

struct KickAmounts {
    float up = 0, side = 0, roll = 0;
};
// A shot's kick: full amounts while aiming or prone with a gun, else half the roll and 1.75
// times up and side (2.75 while crouch-walking).
KickAmounts kickAmounts(float kickUp, float kickSide, float kickRoll, bool zoomedOrProne, bool melee,
                        bool crouched, bool moving);

// --- hold-to-throw
// The launch force of a throw held for `holdMult` of its maximum.
float throwForce(float projectileForce, float holdMult, float minimumForce, bool pullForce);
// The fuse a grenade gets after a throw held for `holdMult`.
float grenadeFuse(float fuseTime, float holdMult);

} // namespace sf::weapon_rules
