/*
 * Adds CharacterController to the global component registry through a single explicit call.
 */
#include "platform/physics/scene/register.hpp"

#include "platform/core/fields.hpp"
#include "platform/physics/scene/character_controller.hpp"

namespace sf {

void registerPhysicsComponents() { ComponentRegistry::global().add<CharacterController>(); }

} // namespace sf
