#pragma once
namespace sf {
// Registers the first-person kit's component types.
void registerKitComponents();
} // namespace sf
