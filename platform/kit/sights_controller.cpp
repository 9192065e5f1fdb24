/*
 * Splits each frame in two: update decides whether the player may aim and moves the blend weights,
 * then lateUpdate mixes the weapon's handling positions by those weights and writes the object's
 * place and scale. Both read the handling values from the inventory's drawn weapon, so a switch
 * changes the positions at once while the blends carry on from where they were. Neither does
 * anything while the time scale is zero.
 */
#include "platform/kit/sights_controller.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/side_bob.hpp"
#include "platform/kit/weapon_inventory.hpp"

namespace sf {

void SightsController::awake() {
    player_ = gameObject().getComponentInParent<PlayerCharacter>(true);
    input_ = gameObject().getComponentInParent<PlayerInput>(true);
    motor_ = gameObject().getComponentInParent<PlayerMotor>(true);
    look_ = gameObject().getComponentInParent<LookController>(true);
    inventory_ = gameObject().getComponent<WeaponInventory>();
    if (!inventory_) inventory_ = gameObject().getComponentInParent<WeaponInventory>(true);
    if (!sideBob) sideBob = gameObject().getComponent<SideBob>();
    // lateUpdate builds every pose from this rest place and scale, not from the previous frame's,
    // so offsets cannot pile up.
    rest_ = gameObject().localPosition;
    restScale_ = gameObject().localScale;
    if (scopeOverlay) scopeOverlay->setActive(false);
}

void SightsController::update() {
    if (!player_ || !input_ || time().timeScale <= 0) return;
    KitWeapon* weapon = inventory_ ? inventory_->drawnWeapon() : nullptr;
    const KitWeaponHandling h = weapon ? weapon->handling() : KitWeaponHandling{};

    // Something else (a reload step, a hit that ends a block) may end aiming; it stays
    // ended until the button is let go.
    if (zoomedLastFrame_ && !player_->zoomed && input_->zoomHold()) heldThroughRelease_ = true;
    if (!input_->zoomHold()) heldThroughRelease_ = false;
    const bool switching = inventory_ && inventory_->switching;
    const bool wanted = input_->zoomHold() && !heldThroughRelease_ && weapon && h.canZoom && !h.unarmed &&
                        !reloading && !switching && player_->hitPoints >= 1 && (h.canShoot || h.melee);
    player_->zoomed = wanted;
    // Separates aiming ended by other code from aiming refused here. A refusal, such as during a
    // reload, stores false, so aiming resumes by itself if the button is still down; an outside
    // change of zoomed finds true here next frame and requires a release.
    zoomedLastFrame_ = wanted;

    const float dt = time().deltaTime;
    // With zoomIsBlock the player still counts as zoomed, but the weapon stays out of its aimed
    // place and the look keeps its full speed.
    const bool aiming = wanted && !h.zoomIsBlock;
    // At the default 0.18 seconds, a 0.018 second frame moves the blend by a tenth. An aimTime of
    // zero completes it in one frame without dividing by zero.
    zoom_ = moveTowards(zoom_, aiming ? 1.0f : 0.0f, aimTime > 0 ? dt / aimTime : 1.0f);
    const bool sprintPose = weapon && !h.canShoot && motor_ && motor_->sprintActive;
    sprint_ = moveTowards(sprint_, sprintPose ? 1.0f : 0.0f, sprintTime > 0 ? dt / sprintTime : 1.0f);
    climb_ = moveTowards(climb_, climbMove, 4 * dt);
    dip_ = moveTowards(dip_, reloading ? 1.0f : 0.0f, 4 * dt);

    const float turn = input_->lookX();
    // The clamp on 8 * dt stops a frame longer than 0.125 seconds from overshooting. With the
    // default lookSway, a turn of 10 aims for -0.12, and 12.5 or more meets the limit.
    side = lerp(side, std::clamp(-turn * lookSway, -0.15f, 0.15f), clamp01(8 * dt));
    if (look_) look_->sensitivityScale = lerp(1.0f, h.zoomSensitivity, zoom_);
}

void SightsController::lateUpdate() {
    if (!player_ || time().timeScale <= 0) return;
    KitWeapon* weapon = inventory_ ? inventory_->drawnWeapon() : nullptr;
    const KitWeaponHandling h = weapon ? weapon->handling() : KitWeaponHandling{};

    Vec3 place = lerp(h.unzoomPosition, h.zoomPosition, zoom_);
    // A ready backstab replaces the hip and aim blend outright; the sprint blend comes after it
    // and can still draw the weapon away.
    if (player_->canBackstab && h.melee) place = h.backstabPosition;
    place = lerp(place, h.sprintPosition, sprint_);

    // Each shot pushes the weapon back, and it springs forward again.
    const double sinceShot = time().time - h.shootStartTime;
    // The push fades linearly: 0.03 seconds after a shot, with the default 0.12, three quarters of
    // it is left. The strict upper bound also keeps a kickReturnTime of zero away from the
    // division.
    if (sinceShot >= 0 && sinceShot < kickReturnTime) {
        const float kick = lerp(h.kickBackAmtUnzoom, h.kickBackAmtZoom, zoom_);
        place.z += kick * (1 - static_cast<float>(sinceShot / kickReturnTime));
    }
    place.z -= h.pullBackAmt * h.fireHoldMult;
    if (sideBob) {
        const bool sprinting = motor_ && motor_->sprintActive;
        const float calm = 1 - 0.8f * zoom_; // the sights barely bob while aimed
        place.x += sideBob->dampOrg * (sprinting ? h.sprintBobAmountX : h.walkBobAmountX) * calm;
        place.y += sideBob->dampY * (sprinting ? h.sprintBobAmountY : h.walkBobAmountY) * calm;
    }
    place.y += climb_ * climbDip - dip_ * reloadDip;
    gameObject().localPosition = rest_ + place;

    // A scope replaces the weapon once the weapon is up to the eye.
    const bool scoped = h.scoped && zoom_ > 0.95f;
    if (scopeOverlay && scopeOverlay->activeSelf() != scoped) scopeOverlay->setActive(scoped);
    // Shrinking keeps the object active, and with it this component, which must restore the scale
    // when the zoom drops.
    gameObject().localScale = scoped ? restScale_ * 0.001f : restScale_;
}

void SightsController::describe(TypeBuilder<SightsController>& t) {
    t.field("sideBob", &SightsController::sideBob)
        .field("scopeOverlay", &SightsController::scopeOverlay)
        .field("aimTime", &SightsController::aimTime)
        .field("sprintTime", &SightsController::sprintTime)
        .field("kickReturnTime", &SightsController::kickReturnTime)
        .field("reloadDip", &SightsController::reloadDip)
        .field("climbDip", &SightsController::climbDip)
        .field("lookSway", &SightsController::lookSway)
        .hidden("reloading", &SightsController::reloading)
        .hidden("climbMove", &SightsController::climbMove)
        .hidden("side", &SightsController::side)
        .hidden("zoomAmount", &SightsController::zoom_)
        .hidden("sprintAmount", &SightsController::sprint_);
}

} // namespace sf
