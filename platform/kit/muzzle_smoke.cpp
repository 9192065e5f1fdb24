/*
 * Turns rises in the flash's drawn alpha into a shot count, and plays the smoke when enough shots
 * are followed by a quiet pause.
 */
#include "platform/kit/muzzle_smoke.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

void MuzzleSmoke::awake() {
    flash_ = gameObject().getComponent<Renderer>();
    smoke_ = gameObject().getComponentInChildren<ParticleSystem>(true);
}

void MuzzleSmoke::update() {
    if (!flash_ || !smoke_) return;
    const double now = time().time;
    // A shot shows the flash or brightens it again; between shots it only fades.
    const Material* m = flash_->drawnMaterial();
    const float alpha = !flash_->enabled() ? 0.0f : m && m->hasColor("_TintColor") ? m->getColor("_TintColor").a : 1.0f;
    // Comparing with the last frame counts a fade of 0.8, 0.5, 0.2 as one shot and a jump back to
    // 0.8 as another.
    if (alpha > lastAlpha_ + 1e-4f) {
        if (now - lastShot_ > pause) shots_ = 0;
        ++shots_;
        lastShot_ = now;
    }
    lastAlpha_ = alpha;
    if (shots_ >= minShots && now - lastShot_ >= pause) {
        shots_ = 0;
        smoke_->play();
    }
}

void MuzzleSmoke::describe(TypeBuilder<MuzzleSmoke>& t) {
    t.field("minShots", &MuzzleSmoke::minShots).field("pause", &MuzzleSmoke::pause);
}

} // namespace sf
