#pragma once
namespace sf {
// Registers the mission play component types.
void registerMissionComponents();
} // namespace sf
