#pragma once
// What the level's trigger volumes share: who counts as the player, and the on-screen
// use button's animator.
#include "platform/core/animator.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

// The collider belongs to the player (its object is tagged "Player").
bool isPlayer(const Collider& other);
// The animator of the object tagged "Usebtn", or nullptr.
Animator* useButtonAnimator(const Component& from);

} // namespace sf
