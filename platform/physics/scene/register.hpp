#pragma once

namespace sf {

// Registers the physics module's components (CharacterController) for scene files.
void registerPhysicsComponents();

} // namespace sf
