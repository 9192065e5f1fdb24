// The weapon model's roll about the barrel after every frame: from the sights' sideways sway,
// strafing, the head bob, and a neutral angle that tilts while blocking or when a backstab is
// possible. The muzzle stays where it is while the model tilts.
#include "platform/core/engine.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/side_bob.hpp"
#include "platform/kit/sights_controller.hpp"
#include "weapons/weapon_behavior.hpp"

namespace sf {

namespace {

// Lands exactly on the goal instead of passing it: 0.03 away with a step of 0.01 covers a third of
// the way, 0.008 away arrives. The zero test keeps a zero length out of the division.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxDistance) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    return length <= maxDistance || length == 0 ? to : from + d / length * maxDistance;
}

} // namespace

void WeaponBehavior::lateUpdate() {
    const Time& clock = time();
    // A stopped clock leaves the model as last frame rolled it; rolled_ and the saved poses still
    // match, so the next running frame can take that roll off.
    if (!started_ || !doWeaponRoll || clock.timeScale <= 0 || clock.deltaTime <= 0 || !weaponMesh) return;
    const float sdt = clock.smoothDeltaTime;
    const bool zoomed = playerCharacter && playerCharacter->zoomed;
    const bool reloading = sightsReloading();
    const bool canBackstab = playerCharacter && playerCharacter->canBackstab;

    // Take last frame's roll off again when nothing has posed the model since.
    if (rolled_ && weaponMesh->localRotation == rolledRotation_ && weaponMesh->localPosition == rolledPosition_) {
        // The whole of rollRot is laid on afresh below, so a roll left in place would add up frame
        // after frame. If something has written the pose since, the exact comparison fails and the
        // current pose becomes the new base.
        weaponMesh->localRotation = unrolledRotation_;
        weaponMesh->localPosition = unrolledPosition_;
    }

    if (playerMotor && playerMotor->canRun) rollBobAmt = sprintRollBob;
    else if (zoomed && !reloading && !melee()) rollBobAmt = zoomRollBob;
    else rollBobAmt = walkRollBob;
    rollSmoothSpeedAmt = melee() && zoomed ? 0.2f : rollSmoothSpeed;

    weapRollAmt = 0;
    if (clock.time - shootStartTime > fireRate) {
        if (zoomIsBlock && zoomed) weapRollAmt = canBackstab ? backstabRoll : blockRoll;
        else weapRollAmt = canBackstab ? backstabRoll : 0;
    }
    const float strafe = playerMotor ? playerMotor->inputX : 0.0f;
    // At 1/60 s about 12% of the gap closes; a frame of 0.2 s would give 1.4, which the clamp
    // holds at 1 so the value cannot overshoot.
    strafeSmoothed = lerp(strafeSmoothed, strafe, clamp01(sdt * 7));
    // Read after last frame's roll came off, so the roll does not feed back into its own target.
    rollNeutralAngle = deltaAngle(initialRollAngle + weapRollAmt, weaponMesh->localEulerAngles().z);

    const float k = sdt * 60;
    float target = k * rollNeutralAngle * rollSmoothSpeedAmt;
    if (!zoomed || zoomIsBlock) {
        const float side = sightsController ? sightsController->side : 0.0f;
        const SideBob* bob = sightsController ? sightsController->sideBob : nullptr;
        const float dampOrg = bob ? bob->dampOrg : 0.0f;
        target += k * side * rollSwayAmt - k * strafeSmoothed * strafeRoll + k * (dampOrg * -2.5f) * rollBobAmt;
        rollRot = smoothDampAngle(rollRot, target, rollVel, sdt, clock.deltaTime);
    } else {
        rollRot = smoothDampAngle(rollRot, target, rollVel, sdt, clock.deltaTime);
        weaponMesh->localPosition = moveTowards(weaponMesh->localPosition, weaponMeshInitalPos, sdt * 0.05f);
    }

    GameObject* pivot = muzzleFlash ? muzzleFlash : shotOrigin;
    if (!pivot) return;
    // Saved after the easing above, so restoring it next frame keeps the eased position. Turning
    // about the pivot's axis can shift the model as well as rotate it, hence both values are kept.
    unrolledRotation_ = weaponMesh->localRotation;
    unrolledPosition_ = weaponMesh->localPosition;
    weaponMesh->rotateAround(pivot->position(), pivot->forward(), rollRot);
    rolledRotation_ = weaponMesh->localRotation;
    rolledPosition_ = weaponMesh->localPosition;
    rolled_ = true;
}

} // namespace sf
