#include "platform/kit/look_controller.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/kit/aim_assist.hpp"
#include "platform/kit/player_input.hpp"

namespace sf {

void LookController::awake() {
    input_ = gameObject().getComponent<PlayerInput>();
    assist_ = gameObject().getComponent<AimAssist>();
    // Start from the pivot's authored tilt (Euler x is positive looking down).
    if (cameraPivot) pitch_ = -deltaAngle(0, cameraPivot->localEulerAngles().x);
}

void LookController::update() {
    if (!input_ || time().timeScale <= 0) return;
    const float dt = time().deltaTime;
    recoilX = moveTowards(recoilX, 0, recoilRecovery * dt);
    recoilY = moveTowards(recoilY, 0, recoilRecovery * dt);

    // With reduced motion the kick still runs (the weapons read it) but never moves the view.
    const bool still = reducedMotion(engine());
    // Yaw is taken from the body each frame, so a spawner that turns the player is kept.
    const float kickYaw = still ? 0.0f : recoilX - appliedRecoilX_;
    // Aim assist slows the touch and stick share of the look and may add its pull.
    float lookX = input_->lookX(), lookY = input_->lookY();
    AimAssist::LookHelp help;
    if (assist_ && assist_->enabled()) {
        const float ax = input_->assistedLookX(), ay = input_->assistedLookY();
        help = assist_->lookHelp(dt, ax != 0.0f || ay != 0.0f);
        lookX -= ax * (1.0f - help.keep);
        lookY -= ay * (1.0f - help.keep);
    }
    const float yaw = gameObject().eulerAngles().y + lookX * sensitivity * sensitivityScale + kickYaw + help.pullYaw;
    appliedRecoilX_ = still ? 0.0f : recoilX;
    gameObject().setRotation(quatFromEuler({0, yaw, 0}));

    const float dy = lookY * sensitivity * sensitivityScale * (invert ? -1.0f : 1.0f) + help.pullPitch;
    pitch_ = std::clamp(pitch_ + dy, -pitchLimit, pitchLimit);
    inputY = std::clamp(pitch_ + (still ? 0.0f : recoilY), -pitchLimit, pitchLimit);
    if (cameraPivot) cameraPivot->setLocalEulerAngles({-inputY, 0, 0});
}

void LookController::describe(TypeBuilder<LookController>& t) {
    t.field("cameraPivot", &LookController::cameraPivot)
        .field("sensitivity", &LookController::sensitivity)
        .field("invert", &LookController::invert)
        .field("pitchLimit", &LookController::pitchLimit)
        .field("recoilRecovery", &LookController::recoilRecovery)
        .hidden("sensitivityScale", &LookController::sensitivityScale)
        .hidden("recoilX", &LookController::recoilX)
        .hidden("recoilY", &LookController::recoilY)
        .hidden("dzAiming", &LookController::dzAiming)
        .hidden("inputY", &LookController::inputY);
}

} // namespace sf
