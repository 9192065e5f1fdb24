/*
 * Adds WeaponBehavior to the global component registry when called.
 */
#include "weapons/register.hpp"

#include "weapons/weapon_behavior.hpp"

namespace sf {
void registerWeaponComponents() { ComponentRegistry::global().add<WeaponBehavior>(); }
} // namespace sf
