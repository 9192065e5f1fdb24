#pragma once
// The component every weapon of the player carries. This file holds the weapon's status
// as the rest of the game sees it: the HUD reads the held weapon's counts and icon, the
// loadout marks bought weapons as owned and gives the first gun its reserve.
#include "platform/core/fields.hpp"
#include "platform/kit/kit_weapon.hpp"

namespace sf {

class WeaponBehavior : public Component, public KitWeapon {
    SF_COMPONENT(WeaponBehavior)
public:
    // --- status
    int currentWeaponIndex = 0; // icon index in the HUD's weapon icon list (0 to 9)
    bool haveWeapon = false;    // the player owns this weapon
    int ammo = 150;             // reserve rounds outside the magazine
    int bulletsLeft = 0;        // rounds in the magazine

    bool isOwned() const override { return haveWeapon; }

    static void describe(TypeBuilder<WeaponBehavior>& t);
};

} // namespace sf
