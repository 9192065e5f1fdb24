/*
 * Binds the status members to field names, then passes the same builder to describeData and
 * describeState to add theirs.
 */
#include "weapons/weapon_behavior.hpp"

namespace sf {

void WeaponBehavior::describe(TypeBuilder<WeaponBehavior>& t) {
    t.field("currentWeaponIndex", &WeaponBehavior::currentWeaponIndex)
        .field("haveWeapon", &WeaponBehavior::haveWeapon)
        .field("ammo", &WeaponBehavior::ammo)
        .field("bulletsLeft", &WeaponBehavior::bulletsLeft);
    describeData(t);
    describeState(t);
}

} // namespace sf
