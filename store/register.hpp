#pragma once
namespace sf {
// Registers the store and loadout component types.
void registerStoreComponents();
} // namespace sf
