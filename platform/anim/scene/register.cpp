/*
 * Makes the Animation component type known to the global component registry.
 */
#include "platform/anim/scene/register.hpp"

#include "platform/anim/scene/animation.hpp"

namespace sf {

void registerAnimationComponents() { ComponentRegistry::global().add<Animation>(); }

} // namespace sf
