// The camera's kick and the view's climb on a gun shot, and the slow-motion kill camera of a
// sniper hit on flesh.
#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_rules.hpp"

namespace sf {

void WeaponBehavior::WeaponKick() {
    if ((cameraRig && cameraRig->thirdPersonActive) || !mainCamTransform) return;
    const bool zoomed = playerCharacter && playerCharacter->zoomed;
    const bool prone = playerMotor && playerMotor->prone;
    const bool crouched = playerMotor && playerMotor->crouched;
    const weapon_rules::KickAmounts k = weapon_rules::kickAmounts(kickUp, kickSide, kickRoll, zoomed || prone, melee(),
                                                                  crouched, horizontal != 0 || vertical != 0);
    kickUpAmt = k.up;
    kickSideAmt = k.side;
    kickRollAmt = k.roll;
    const float side = random().range(-2 * kickSideAmt, 2 * kickSideAmt);
    const float up = random().range(1.5f * kickUpAmt, 2 * kickUpAmt);
    const bool dz = lookController && lookController->dzAiming;
    if (!dz) {
        const float u = random().range(0.0f, 1.0f);
        const float r = u > 0.5f ? random().range(0.5f * kickRollAmt, kickRollAmt) : random().range(-kickRollAmt, -0.5f * kickRollAmt);
        randZkick = std::clamp(1.5f * r, -kickRollAmt, kickRollAmt);
    }
    // Euler angles read back lie in [0, 360); the kick is taken off them as they are.
    const Vec3 e = eulerFromQuat(mainCamTransform->localRotation);
    kickRotation = quatFromEuler({e.x - up, e.y - side, e.z});
    // With reduced motion the kick is reckoned (the view's climb below still builds the
    // recoil state) but never turns the camera.
    if (!reducedMotion(engine())) mainCamTransform->localRotation = slerp(mainCamTransform->localRotation, kickRotation, 0.1f);

    if (!lookController || !useViewClimb || dz) return;
    float growth = 1;
    if (useRecoilIncrease) {
        growth = prone ? 0.5f : weapon_rules::recoilGrowth(true, bulletsJustFired, shotsBeforeRecoil, viewKickIncrease);
        if (viewClimbUp > 0) lookController->recoilY += (growth / 6) * up * 0.125f * viewClimbUp;
        if (viewClimbSide > 0 || viewClimbRight > 0)
            lookController->recoilX += growth * 0.5f * (side * 0.25f * viewClimbSide + viewClimbRight);
        return;
    }
    if (viewClimbUp > 0) lookController->recoilY += up * 0.125f * viewClimbUp;
    if (viewClimbSide > 0 || viewClimbRight > 0) lookController->recoilX += side * 0.25f * viewClimbSide + viewClimbRight;
}

namespace {

// Puts the normal view back when a kill camera ends, also when it is cut short because its
// weapon is put away or hidden: the camera and the controls come back, and the clock runs at
// full speed again unless the level has ended or the game was paused meanwhile (both stop it).
struct KillCameraEnd {
    GameObject* camera;
    GameObject* controls;
    Time* clock;
    int* running;
    ~KillCameraEnd() {
        if (clock->timeScale > 0) clock->timeScale = 1;
        // Objects on their way out with the scene are left alone.
        if (controls && !controls->destroyPending()) controls->setActive(true);
        if (camera && !camera->destroyPending()) camera->setActive(false);
        --*running;
    }
};

} // namespace

Sequence WeaponBehavior::ActionCamera() {
    if (actionCamera) actionCamera->setActive(true);
    if (controls) controls->setActive(false);
    Time& clock = engine().time();
    clock.timeScale = 0.2f;
    ++killCameras_;
    KillCameraEnd end{actionCamera, controls, &clock, &killCameras_};
    co_await WaitSeconds{3};
}

} // namespace sf
