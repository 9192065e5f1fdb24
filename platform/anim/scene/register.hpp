#pragma once
// Registers the animation binding's components (Animation) with the component registry.
namespace sf {

// Adds Animation to ComponentRegistry::global(); safe to call more than once.
void registerAnimationComponents();

} // namespace sf
