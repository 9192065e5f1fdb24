#pragma once
// A pooled one-shot effect (an impact puff, an explosion): on every spawn its particle systems
// start, its sound plays and its lights flash and fade; after `lifetime` seconds of game time
// it goes back to the pool by itself.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/kit/object_pool.hpp"

namespace sf {

class AudioClip;
class AudioSource;
class Light;
class ParticleSystem;

class PooledEffect : public Component, public PoolListener {
    SF_COMPONENT(PooledEffect)
public:
    float lifetime = 1;          // seconds from the spawn to the recycle
    AudioClip* sound = nullptr;  // played once on every spawn (unset: none)
    float volume = 1;
    float lightIntensity = 0;    // the lights' intensity at the spawn, fading to 0 over lightFade
    float lightFade = 0.15f;

    // Plays `clip` once on the effect's audio source at `volumeScale` (a surface's hit sound).
    void playSound(const AudioClip* clip, float volumeScale);
    // Stops what the effect's audio source plays (its spawn sound, when something else sounds for it).
    void silence();
    // Seconds of game time since the last spawn.
    double age() const;

    void spawned() override;
    void recycled() override;
    void awake() override;
    void update() override;
    static void describe(TypeBuilder<PooledEffect>& t);

private:
    std::vector<ParticleSystem*> particles_;
    std::vector<Light*> lights_;
    AudioSource* source_ = nullptr;
    double spawnedAt_ = 0;
    bool live_ = false;
};

} // namespace sf
