/*
 * Runs one effect through its pooled life: spawned() starts the particles, lights and sound,
 * update() fades the lights and hands the object back to the pool, and recycled() stops what still
 * plays. live_ marks the time between those two calls; outside it update() does nothing and age()
 * is 0.
 */
#include "platform/kit/pooled_effect.hpp"

#include <algorithm>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

// Collected once and reused on every spawn, so children added later are not driven.
void PooledEffect::awake() {
    particles_ = gameObject().getComponentsInChildren<ParticleSystem>(true);
    lights_ = gameObject().getComponentsInChildren<Light>(true);
    source_ = gameObject().getComponentInChildren<AudioSource>(true);
}

void PooledEffect::spawned() {
    spawnedAt_ = time().time;
    live_ = true;
    for (ParticleSystem* p : particles_) p->play();
    for (Light* l : lights_) l->intensity = lightIntensity;
    if (sound) playSound(sound, volume);
}

void PooledEffect::recycled() {
    live_ = false;
    for (ParticleSystem* p : particles_) p->stop();
    if (source_) source_->stop();
}

void PooledEffect::playSound(const AudioClip* clip, float volumeScale) {
    if (source_ && clip) source_->playOneShot(clip, volumeScale);
}

void PooledEffect::silence() {
    if (source_) source_->stop();
}

double PooledEffect::age() const { return live_ ? time().time - spawnedAt_ : 0.0; }

void PooledEffect::update() {
    if (!live_) return;
    const double a = time().time - spawnedAt_;
    if (lightIntensity > 0) {
        // With lightFade 0.15 and an age of 0.05 the factor is about 0.67. A lightFade of 0 turns
        // the lights off at the first update.
        const float k = lightFade > 0 ? std::clamp(1.0f - static_cast<float>(a) / lightFade, 0.0f, 1.0f) : 0.0f;
        for (Light* l : lights_) l->intensity = lightIntensity * k;
    }
    if (a >= lifetime)
        if (ObjectPool* pool = ObjectPool::of(engine())) pool->Recycle(&gameObject());
}

void PooledEffect::describe(TypeBuilder<PooledEffect>& t) {
    t.field("lifetime", &PooledEffect::lifetime)
        .field("sound", &PooledEffect::sound)
        .field("volume", &PooledEffect::volume)
        .field("lightIntensity", &PooledEffect::lightIntensity)
        .field("lightFade", &PooledEffect::lightFade);
}

} // namespace sf
