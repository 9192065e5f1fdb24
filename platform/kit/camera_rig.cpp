#include "platform/kit/camera_rig.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/engine.hpp"
#include "platform/kit/player_motor.hpp"

namespace sf {

void CameraRig::awake() {
    if (!playerObj) playerObj = gameObject().parent();
    motor_ = playerObj ? playerObj->getComponent<PlayerMotor>() : nullptr;
}

void CameraRig::lateUpdate() {
    if (!motor_) return;
    const float dt = time().deltaTime;
    const float speed = glm::length(motor_->velocity);
    const bool walking = motor_->grounded && motor_->moving && speed > 0.1f;
    weight_ = moveTowards(weight_, walking ? 1.0f : 0.0f, 4 * dt);
    if (walking && bobStride > 0) phase_ = std::fmod(phase_ + speed * dt / bobStride, 1.0f);
    // Two dips a cycle, one per footfall.
    bobOffset_ = -bobAmount * weight_ * std::abs(std::sin(2 * std::numbers::pi_v<float> * phase_));
    gameObject().localPosition.y = motor_->midPos + bobOffset_;
}

void CameraRig::describe(TypeBuilder<CameraRig>& t) {
    t.field("playerObj", &CameraRig::playerObj)
        .field("weaponObj", &CameraRig::weaponObj)
        .field("bobAmount", &CameraRig::bobAmount)
        .field("bobStride", &CameraRig::bobStride)
        .hidden("thirdPersonActive", &CameraRig::thirdPersonActive)
        .hidden("rotating", &CameraRig::rotating)
        .hidden("zoomDistance", &CameraRig::zoomDistance);
}

} // namespace sf
