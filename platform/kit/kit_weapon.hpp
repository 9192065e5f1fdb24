#pragma once
// What the kit needs of a weapon component: the inventory's selection, the block settings
// the player's damage handling applies to hits, and what the sights, sway and mount read
// of the drawn weapon to place it. The game's weapon component implements it; the kit never
// depends on the game. The defaults describe a weapon that never blocks.
#include "platform/core/math.hpp"

namespace sf {

class AudioClip;

// The drawn weapon's placement settings and the few live values the kit follows, as one
// snapshot taken each frame.
struct KitWeaponHandling {
    // --- settings
    bool unarmed = false;
    bool melee = false;         // a melee weapon (its swing has a delay)
    bool canZoom = true;        // the aim button aims (or blocks, with zoomIsBlock)
    bool zoomIsBlock = false;
    bool scoped = false;        // aims through a scope (a sniper rifle)
    bool pistol = false;        // held like a pistol
    float zoomFOV = 55;
    float zoomSensitivity = 0.3f;
    Vec3 unzoomPosition{0}, zoomPosition{0}, sprintPosition{0}, backstabPosition{0};
    float kickBackAmtUnzoom = 0, kickBackAmtZoom = 0;
    float swayAmountUnzoomed = 1, swayAmountZoomed = 1;
    float idleSwayAmt = 1, zoomIdleSwayAmt = 1;
    float walkBobAmountX = 1, walkBobAmountY = 1, sprintBobAmountX = 1, sprintBobAmountY = 1;
    float zBobWalk = 0.5f, zBobSprint = 0.5f;
    float pivotBob = 2, pivotBobSpeed = 1;
    float strafeSideUnzoom = 0.5f, strafeSideZoom = 0.2f, strafeSideSprint = 0.2f;
    float pullBackAmt = 0;
    float fireRate = 0.1f;
    // --- live
    bool shooting = false;      // a shot within the last moments
    bool canShoot = true;       // false in the sprint pose and while lowered for climbing
    bool meleeActive = false;   // an off-hand attack runs
    bool spent = false;         // nothing left to use and nothing to reload: the inventory moves on
    double shootStartTime = -1; // game time of the last shot or attack
    float randZkick = 0;        // roll kick of the last shot
    float fireHoldMult = 0;     // how far a hold-to-throw pull has been held, 0 to 1
};

class KitWeapon {
public:
    virtual ~KitWeapon() = default;
    // The player owns this weapon, so the inventory may draw it.
    virtual bool isOwned() const = 0;
    // The weapon takes part in next/previous cycling.
    virtual bool cyclesInSelection() const { return true; }
    // Called right after the inventory has drawn (activated) the weapon.
    virtual void drawn() {}
    // Tells the weapon that the draw about to happen follows an off-hand throw.
    virtual void setOffhandThrow(bool) {}
    // The inventory switches away from this weapon: a batch reload starts over next time.
    virtual void switchedAway() {}
    // Starts a reload when the weapon allows one now; true when it started.
    virtual bool CheckForReload() { return false; }
    // The placement settings and live values the kit follows.
    virtual KitWeaponHandling handling() const { return {}; }
    // Enemies do not hear this weapon's attacks.
    virtual bool shotsAreSilent() const { return false; }

    // --- blocking
    // The aim button blocks instead of zooming.
    virtual bool aimBlocks() const { return false; }
    // Share of a blocked hit's damage that is stopped; 0 or less: no blocking.
    virtual float blockDefense() const { return 0; }
    // Only melee hits can be blocked.
    virtual bool blocksMeleeOnly() const { return false; }
    // Minimum time between attacks; a block needs this long since the last one.
    virtual float fireInterval() const { return 0; }
    // Game time of the weapon's last attack.
    virtual double lastAttackTime() const { return -1e9; }
    // A block holds when the dot product of the unit direction to the attacker with the
    // player's forward direction is greater than this.
    virtual float blockCone() const { return 1; }
    // Played when a block stops a hit, or nullptr.
    virtual const AudioClip* blockClip() const { return nullptr; }
    // A hit taken while the weapon blocks ends the block.
    virtual bool hitEndsBlock() const { return false; }

    // --- shells (read by the ShellCasing a shot throws out)
    // Spin of an ejected shell about its up and its side axis.
    virtual float shellSpinUp() const { return 0.25f; }
    virtual float shellSpinSide() const { return 0.25f; }
    // Seconds an ejected shell stays in the world.
    virtual int shellLifetime() const { return 5; }
};

} // namespace sf
