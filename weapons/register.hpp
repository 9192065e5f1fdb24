#pragma once
namespace sf {
// Registers the weapon component types.
void registerWeaponComponents();
} // namespace sf
