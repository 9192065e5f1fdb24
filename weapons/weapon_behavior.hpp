#pragma once
// The component every weapon of the player carries: its configuration (WeaponData), its
// runtime state (WeaponState) and its status as the rest of the game sees it. The HUD
// reads the held weapon's counts and icon, the loadout marks bought weapons as owned and
// gives the first gun its reserve, and the kit reads the block settings through KitWeapon.
#include "platform/core/fields.hpp"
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

    // --- what the kit sees
    bool isOwned() const override { return haveWeapon; }
    bool cyclesInSelection() const override { return cycleSelect; }
    bool aimBlocks() const override { return zoomIsBlock; }
    float blockDefense() const override { return blockDefenseAmt; }
    bool blocksMeleeOnly() const override { return onlyBlockMelee; }
    float fireInterval() const override { return fireRate; }
    double lastAttackTime() const override { return shootStartTime; }
    float blockCone() const override { return blockCoverage; }
    const AudioClip* blockClip() const override { return blockSound; }
    bool hitEndsBlock() const override { return hitCancelsBlock; }

    // Registration by concern: status here, configuration in weapon_data.cpp, runtime
    // state in weapon_state.cpp.
    static void describe(TypeBuilder<WeaponBehavior>& t);
    static void describeData(TypeBuilder<WeaponBehavior>& t);
    static void describeState(TypeBuilder<WeaponBehavior>& t);
};

} // namespace sf
