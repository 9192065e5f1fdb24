#pragma once
// Small parts shared by the props that break or blow up.
#include "platform/core/math.hpp"

namespace sf {

class AudioClip;
class Engine;
class GameObject;
class ParticleSystem;

// Takes the intact prop out of sight and out of the world: its renderers and colliders,
// its own and its children's, are disabled. Effects on the object keep running.
void hideProp(GameObject& prop);
// Plays `clip` once on the prop's audio source (one is added when it has none).
void playPropSound(GameObject& prop, const AudioClip* clip);
// Plays an effect, if there is one, at the prop's position.
void playPropEffect(ParticleSystem* effect);
// Spawns the level pool's effect `poolIndex` at `centre`, facing up (its particles rise
// from the ground). Returns the effect, or nullptr when there is none (index -1 or no pool).
GameObject* spawnPropBlast(Engine& engine, int poolIndex, Vec3 centre);
// A prop's blast: the pooled effect, if any, and the prop's own `clip` on the prop, which then
// stands for the effect's sound so that the blast is heard once.
void playPropBlast(GameObject& prop, int poolIndex, Vec3 centre, const AudioClip* clip);
// The centre of the prop's collider box, or its position without a collider.
Vec3 propCentre(const GameObject& prop);

} // namespace sf
