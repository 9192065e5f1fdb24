/*
 * Helpers for props that break or explode: they hide the intact prop, play its sound and effect,
 * and spawn a blast from the pool. They keep no state, and an absent clip, effect or pool simply
 * skips that part.
 */
#include "platform/kit/prop_parts.hpp"

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/pooled_effect.hpp"

namespace sf {

void hideProp(GameObject& prop) {
    for (Renderer* r : prop.getComponentsInChildren<Renderer>(true)) r->setEnabled(false);
    for (Collider* c : prop.getComponentsInChildren<Collider>(true)) c->setEnabled(false);
}

void playPropSound(GameObject& prop, const AudioClip* clip) {
    if (!clip) return;
    AudioSource* source = prop.getComponent<AudioSource>();
    if (!source) {
        // The added source stays on the prop, so later sounds reuse it and its settings.
        source = prop.addComponent<AudioSource>();
        source->spatialBlend = 1;
        source->minDistance = 3;
        source->maxDistance = 80;
    }
    source->playOneShot(clip, 1);
}

void playPropEffect(ParticleSystem* effect) {
    if (!effect) return;
    effect->gameObject().setActive(true);
    effect->play();
}

GameObject* spawnPropBlast(Engine& engine, int poolIndex, Vec3 centre) {
    if (poolIndex < 0) return nullptr;
    ObjectPool* pool = ObjectPool::of(engine);
    return pool != nullptr ? pool->Spawn(poolIndex, centre, lookRotation(kUp, kForward)) : nullptr;
}

void playPropBlast(GameObject& prop, int poolIndex, Vec3 centre, const AudioClip* clip) {
    GameObject* effect = spawnPropBlast(prop.engine(), poolIndex, centre);
    // Silencing follows the spawn, which starts the effect's own sound. Without a clip that sound
    // is left playing.
    if (effect != nullptr && clip != nullptr)
        if (auto* pooled = effect->getComponent<PooledEffect>()) pooled->silence();
    playPropSound(prop, clip);
}

Vec3 propCentre(const GameObject& prop) {
    // hideProp() disables the colliders, so after it this returns the position; take the centre
    // before hiding.
    if (const Collider* c = prop.getComponent<Collider>(); c && c->enabled()) return c->bounds().center();
    return prop.position();
}

} // namespace sf
