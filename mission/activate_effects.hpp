#pragma once
// An effect volume: plays its particle effect and this object's sound while the player
// is inside; anything leaving it stops both.
#include "platform/core/fields.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

class ActivateEffects : public Component {
    SF_COMPONENT(ActivateEffects)
public:
    ParticleSystem* particleEffect = nullptr;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    static void describe(TypeBuilder<ActivateEffects>& t) {
        t.field("particleEffect", &ActivateEffects::particleEffect);
    }
};

} // namespace sf
