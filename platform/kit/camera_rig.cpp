#include "platform/kit/camera_rig.hpp"

#include <cmath>
#include <numbers>

#include "platform/anim/scene/animation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_motor.hpp"

namespace sf {

void CameraRig::awake() {
    if (!playerObj) playerObj = gameObject().parent();
    motor_ = playerObj ? playerObj->getComponent<PlayerMotor>() : nullptr;
    look_ = playerObj ? playerObj->getComponent<LookController>() : nullptr;
    clips_ = gameObject().getComponent<Animation>();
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
    // Reduced motion: no bob, and the camera clips of reloads and swings do not shake the view.
    const bool still = reducedMotion(engine());
    if (still) bobOffset_ = 0.0f;
    GameObject& self = gameObject();
    if (clips_ && clips_->isPlaying()) {
        // The clip has just written its own pose: use it as an offset from the view.
        // A channel the clip does not animate still holds what the rig wrote last frame.
        const Vec3 shake = still || self.localPosition == writtenPosition_ ? Vec3{0} : self.localPosition;
        self.localPosition = Vec3{0, motor_->midPos + bobOffset_, 0} + shake;
        if (look_ && look_->cameraPivot == &self) {
            // The look has written the pitch this frame unless the clip wrote over it.
            const Quat pitch = quatFromEuler({-look_->inputY, 0, 0});
            const bool clipTurned = !still && self.localRotation != pitch && self.localRotation != writtenRotation_;
            self.localRotation = clipTurned ? pitch * self.localRotation : pitch;
        }
    } else {
        self.localPosition.y = motor_->midPos + bobOffset_;
    }
    writtenPosition_ = self.localPosition;
    writtenRotation_ = self.localRotation;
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
