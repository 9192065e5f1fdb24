/*
 * Fades a pooled mark by scaling the alpha of its materials. Awake records each authored alpha
 * once; spawned restarts the clock, and update lowers the alpha until the mark returns to the
 * pool.
 */
#include "platform/kit/fading_mark.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

void FadingMark::awake() {
    for (Renderer* r : gameObject().getComponentsInChildren<Renderer>(true)) {
        Material& m = r->material();
        faded_.push_back({&m, m.getColor("_Color").a});
    }
}

float FadingMark::strength() const {
    if (!live_) return 1;
    const float age = static_cast<float>(time().time - spawnedAt_);
    if (age <= holdTime) return 1;
    // With holdTime 12 and fadeTime 3, an age of 13.5 gives 0.5. A fadeTime of 0 drops straight to
    // 0 without dividing.
    return fadeTime > 0 ? std::clamp(1.0f - (age - holdTime) / fadeTime, 0.0f, 1.0f) : 0.0f;
}

void FadingMark::apply(float k) {
    for (const Faded& f : faded_) {
        Color c = f.material->getColor("_Color");
        c.a = f.alpha * k;
        f.material->setColor("_Color", c);
    }
}

void FadingMark::spawned() {
    spawnedAt_ = time().time;
    live_ = true;
    // A reused mark still has the zero alpha its last fade ended on.
    apply(1);
}

void FadingMark::update() {
    if (!live_) return;
    const float k = strength();
    if (k < 1) apply(k);
    if (k <= 0) {
        live_ = false;
        if (ObjectPool* pool = ObjectPool::of(engine())) pool->Recycle(&gameObject());
    }
}

void FadingMark::describe(TypeBuilder<FadingMark>& t) {
    t.field("holdTime", &FadingMark::holdTime).field("fadeTime", &FadingMark::fadeTime);
}

} // namespace sf
