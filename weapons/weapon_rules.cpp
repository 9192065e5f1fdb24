/*
 * Works out the weapon's decisions from arguments alone, keeping no state between calls, so the
 * functions can be called in any order. The load functions take the counts by value and return a
 * changed copy, which takes effect only when the caller stores it, as loadStep and cancelReload
 * do. The pose and reload checks are asked with freshly gathered values and answer with an enum, a
 * flag or a small struct. Acting on the answer, through clips, sounds and sequences, is left to
 * WeaponBehavior.
 */
#include "weapons/weapon_rules.hpp"

#include <algorithm>

namespace sf::weapon_rules {

Counts startCounts(Counts authored, int maxAmmo, int bulletsPerClip, bool melee) {
    Counts c;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a negative maxAmmo gives a reserve of 0.
    c.ammo = std::clamp(authored.ammo, 0, std::max(maxAmmo, 0));
    // A batch of none would load nothing and start the next step at once, for ever: a
    // magazine that holds anything loads at least one round a step.
    c.bulletsToReload = std::clamp(authored.bulletsToReload, std::min(1, std::max(bulletsPerClip, 0)), std::max(bulletsPerClip, 0));
    c.bulletsLeft = melee ? bulletsPerClip : std::clamp(authored.bulletsLeft, 0, std::max(bulletsPerClip, 0));
    return c;
}

float muzzleFlashReduction(int projectileCount, bool semiAuto) {
    if (projectileCount >= 2) return 2.0f;
    return semiAuto ? 3.5f : 6.5f;
}

// With burstAndAuto the flags go from semiAuto to burstFire, then to neither, then back to
// semiAuto; without it semiAuto simply flips. A weapon without selectable modes gets its own mode
// back with switched false.
FireModeSwitch nextFireMode(FireMode current, bool fireModeSelectable, bool burstAndAuto, int projectileCount) {
    FireModeSwitch s;
    s.mode = current;
    if (!fireModeSelectable) return s;
    s.switched = true;
    if (current.semiAuto) {
        s.mode.semiAuto = false;
        s.flashReduction = projectileCount > 1 ? 2.0f : 6.5f;
        if (burstAndAuto && !current.burstFire) s.mode.burstFire = true;
    } else {
        if (burstAndAuto && current.burstFire) s.mode.burstFire = false;
        else s.mode.semiAuto = true;
        s.flashReduction = projectileCount > 1 ? 2.0f : 3.5f;
    }
    return s;
}

// Rounds only move between reserve and magazine, so their sum stays the same. For a magazine of 30
// holding 12, a reserve of 10 gives 22 and 0, and a reserve of 50 gives 30 and 32.
Load magazineLoad(int bulletsPerClip, Load before) {
    Load after = before;
    const int needed = bulletsPerClip - before.bulletsLeft;
    if (before.ammo < needed) {
        after.bulletsLeft += before.ammo;
        after.ammo = 0;
    } else {
        after.ammo -= needed;
        after.bulletsLeft = bulletsPerClip;
    }
    return after;
}

Load batchLoad(int bulletsPerClip, int batch, Load before) {
    Load after = before;
    const int needed = bulletsPerClip - before.bulletsLeft;
    if (needed < batch) {
        if (before.ammo >= needed) {
            after.bulletsLeft = bulletsPerClip;
            after.ammo -= needed;
            // Grows by the whole batch even when less fits: 7 of 8 loaded with a batch of 2 takes
            // one round but counts two. A full magazine moves nothing and still counts a batch,
            // which loadStep then resets.
            after.bulletsReloaded += batch;
        } else {
            after.bulletsLeft += before.ammo;
            after.ammo = 0;
        }
    } else if (before.ammo >= batch) {
        after.bulletsLeft += batch;
        after.ammo -= batch;
        after.bulletsReloaded += batch;
    } else {
        after.bulletsLeft += before.ammo;
        after.ammo = 0;
    }
    return after;
}

// Held fire blocks the sprint reason, and breaks off a batch reload only after two counted
// batches, so with a batch of 1 at least 2 rounds must have been counted.
ReloadCancel reloadCancel(const CancelCheck& c) {
    if (c.sprintActive && !c.sprintReload && !c.fireHeld && !c.cancelSprint && c.moving) return ReloadCancel::SprintedAway;
    if (c.fireHeld && c.batchReload && c.bulletsReloaded >= 2 * c.bulletsToReload && c.reloadEndTime + c.reloadTime < c.now)
        return ReloadCancel::FireHeld;
    if (c.hidden) return ReloadCancel::Hidden;
    return ReloadCancel::None;
}

bool autoReloadDue(const AutoReloadCheck& c) {
    return c.bulletsLeft <= 0 && c.now - c.shootStartTime > c.fireRate && (c.canShoot || c.sprintReload) && c.ammo >= 1 &&
           !c.reloading && !c.switching && c.now > c.startTime + c.readyTimeAmt;
}

PoseDecision pose(const PoseCheck& c) {
    PoseDecision d;
    // Tested before everything else, so no recovery reason can bring up a hidden weapon.
    if (c.hideWeapon) {
        d.pose = c.lowerGunForClimb ? Pose::Climb : Pose::Hidden;
        return d;
    }
    const bool general = (!c.sprintActive && !c.prone) || (c.reloading && !c.sprintReload) || c.crouched ||
                         (c.zoomed && !c.melee) || c.cancelSprint || (!c.grounded && c.jumping) ||
                         c.fallingDistance > 0.75f || (c.fireHeld && !c.prone);
    if (general) {
        d.generalRecover = true;
        return d;
    }
    // Reached only while sprinting or prone. With forwardSprintOnly, vertical input of either sign
    // lowers the weapon, while sideways input does so only when prone; a sprinter moving purely
    // sideways gets Ready without generalRecover.
    const bool sprintMove = (c.vertical != 0 && c.forwardSprintOnly) || (!c.forwardSprintOnly && c.moving) ||
                            (c.horizontal != 0 && c.prone);
    d.pose = sprintMove ? Pose::Sprint : Pose::Ready;
    return d;
}

} // namespace sf::weapon_rules

#include <cmath>

namespace sf::weapon_rules {

float spreadAmount(float shotSpread, bool zoomed, bool melee, bool selectableSemi, bool crouched) {
    float base;
    if (zoomed && !melee) base = selectableSemi ? shotSpread / 5 : shotSpread / 3;
    else base = selectableSemi ? shotSpread * 0.5f : shotSpread;
    return base * (crouched ? 0.75f : 1.0f);
}

float recoilGrowth(bool useRecoilIncrease, int bulletsJustFired, int shotsBeforeRecoil, float divisor) {
    if (!useRecoilIncrease) return 1;
    if (bulletsJustFired <= shotsBeforeRecoil) return 1.2f;
    // The base is at least 2 here. With shotsBeforeRecoil at 4 and a divisor of 1.2, the sixth
    // shot gives 3 to the power 1, so 3.
    return std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil), 1.2f / divisor);
}

KickAmounts kickAmounts(float kickUp, float kickSide, float kickRoll, bool zoomedOrProne, bool melee, bool crouched,
                        bool moving) {
    if (zoomedOrProne && !melee) return {kickUp, kickSide, kickRoll};
    // Crouching and moving must both hold: a kickUp of 2 becomes 5.5 then, and 3.5 when crouched
    // but still.
    const float m = crouched && moving ? 2.75f : 1.75f;
    return {kickUp * m, kickSide * m, kickRoll * 0.5f};
}

float throwForce(float projectileForce, float holdMult, float minimumForce, bool pullForce) {
    // With a force of 20 and a minimum of 5, half a hold gives 15 and a full hold 25, more than
    // projectileForce itself.
    return pullForce ? projectileForce * holdMult + minimumForce : projectileForce;
}

// Holding uses up the fuse: 4 seconds become 2.2 after half a hold, and a full hold still leaves
// 0.2.
float grenadeFuse(float fuseTime, float holdMult) { return fuseTime * (1 - holdMult) + 0.2f; }

} // namespace sf::weapon_rules
