#pragma once
// Small parts shared by the props that break or blow up.
#include "platform/core/math.hpp"

namespace sf {

class AudioClip;
class GameObject;
class ParticleSystem;

// Takes the intact prop out of sight and out of the world: its renderers and colliders,
// its own and its children's, are disabled. Effects on the object keep running.
void hideProp(GameObject& prop);
// Plays `clip` once on the prop's audio source (one is added when it has none).
void playPropSound(GameObject& prop, const AudioClip* clip);
// Plays an effect, if there is one, at the prop's position.
void playPropEffect(ParticleSystem* effect);
// The centre of the prop's collider box, or its position without a collider.
Vec3 propCentre(const GameObject& prop);

} // namespace sf
