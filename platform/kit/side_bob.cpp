/*
 * Adds up the distance the player covers on the ground as a repeating phase and takes both sight
 * offsets from its sine, so the swing keeps pace with the player's speed.
 */
#include "platform/kit/side_bob.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/kit/player_motor.hpp"

namespace sf {

void SideBob::awake() { motor_ = gameObject().getComponentInParent<PlayerMotor>(true); }

void SideBob::update() {
    const float dt = time().deltaTime;
    if (!motor_ || dt <= 0) return;
    const float speed = glm::length(motor_->velocity);
    const bool walking = motor_->grounded && motor_->moving && speed > 0.1f;
    weight_ = moveTowards(weight_, walking ? 1.0f : 0.0f, 3 * dt);
    // The phase holds while the player stands, so the falling weight shrinks the last offset
    // smoothly instead of snapping it to the middle.
    if (walking && stride > 0) phase_ = std::fmod(phase_ + speed * dt / stride, 1.0f);
    const float scale = weight_ * (motor_->sprintActive ? sprintScale : 1.0f);
    const float angle = 2 * std::numbers::pi_v<float> * phase_;
    const bool still = reducedMotion(engine());
    dampOrg = still ? 0.0f : amountX * scale * std::sin(angle);
    // The absolute sine dips twice per cycle: phases 0.25 and 0.75 swing to opposite sides but
    // both reach the full dip.
    dampY = still ? 0.0f : -amountY * scale * std::abs(std::sin(angle));
}

void SideBob::describe(TypeBuilder<SideBob>& t) {
    t.field("stride", &SideBob::stride)
        .field("amountX", &SideBob::amountX)
        .field("amountY", &SideBob::amountY)
        .field("sprintScale", &SideBob::sprintScale)
        .hidden("dampOrg", &SideBob::dampOrg)
        .hidden("dampY", &SideBob::dampY);
}

} // namespace sf
