/*
 * Turns the weapon root about its rest orientation by a sum of small angles: lag behind the look,
 * lean from strafing, roll from shots, a breathing sine and the mount's pivot. The look, strafe
 * and shot parts are eased from frame to frame, while breathing and pivot are added directly. Only
 * the rotation is written here; SightsController sets the place and scale of the same object, so
 * the two do not overwrite each other.
 */
#include "platform/kit/weapon_sway.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/kit/weapon_mount.hpp"

namespace sf {

void WeaponSway::awake() {
    input_ = gameObject().getComponentInParent<PlayerInput>(true);
    motor_ = gameObject().getComponentInParent<PlayerMotor>(true);
    sights_ = gameObject().getComponent<SightsController>();
    inventory_ = gameObject().getComponent<WeaponInventory>();
    mount_ = gameObject().getComponent<WeaponMount>();
    rest_ = gameObject().localRotation;
}

void WeaponSway::lateUpdate() {
    const float dt = time().deltaTime;
    if (!input_ || dt <= 0) return;
    KitWeapon* weapon = inventory_ ? inventory_->drawnWeapon() : nullptr;
    const KitWeaponHandling h = weapon ? weapon->handling() : KitWeaponHandling{};
    const float zoom = sights_ ? sights_->zoomAmount() : 0.0f;
    const float amount = lerp(h.swayAmountUnzoomed, h.swayAmountZoomed, zoom);

    // The share of the remaining gap closed this frame: a followSpeed of 10 and a 0.02 second
    // frame close a fifth. The cap at 1 makes a long frame land on the target instead of passing
    // it.
    const float follow = clamp01(followSpeed * dt);
    // Limiting the target also limits the eased value, so a sudden fast turn cannot swing the
    // weapon past maxLag.
    const float targetX = std::clamp(input_->lookY() * lag * amount, -maxLag, maxLag);
    const float targetY = std::clamp(-input_->lookX() * lag * amount, -maxLag, maxLag);
    swayX = lerp(swayX, targetX, follow);
    swayY = lerp(swayY, targetY, follow);

    const bool sprinting = motor_ && motor_->sprintActive;
    // Sprinting takes its own lean factor in place of the hip and aim blend.
    const float strafeSide = sprinting ? h.strafeSideSprint : lerp(h.strafeSideUnzoom, h.strafeSideZoom, zoom);
    const float strafe = motor_ ? motor_->inputX : 0.0f;
    swayRoll = lerp(swayRoll, -strafe * strafeLean * strafeSide, follow);

    // The roll eases towards the shot's kick while the weapon is shooting and back to zero
    // afterwards, at a speed separate from the sway's.
    kickRoll_ = lerp(kickRoll_, h.shooting ? h.randZkick : 0.0f, clamp01(kickRollSpeed * dt));
    // One breath lasts about 4.8 seconds (2 pi / 1.3). The sine is taken in double precision
    // before narrowing, so it stays smooth as game time grows.
    const float breath = idleBreath * lerp(h.idleSwayAmt, h.zoomIdleSwayAmt, zoom) *
                         static_cast<float>(std::sin(time().time * 1.3));
    const float pivot = mount_ ? mount_->pivotAngle : 0.0f;
    // Reduced motion keeps the weapon still in view: the sway is worked out, not shown.
    if (reducedMotion(engine())) gameObject().localRotation = rest_ * quatFromEuler({pivot, 0, 0});
    else gameObject().localRotation = rest_ * quatFromEuler({swayX + breath + pivot, swayY, swayRoll + kickRoll_});
}

void WeaponSway::describe(TypeBuilder<WeaponSway>& t) {
    t.field("lag", &WeaponSway::lag)
        .field("maxLag", &WeaponSway::maxLag)
        .field("followSpeed", &WeaponSway::followSpeed)
        .field("strafeLean", &WeaponSway::strafeLean)
        .field("idleBreath", &WeaponSway::idleBreath)
        .field("kickRollSpeed", &WeaponSway::kickRollSpeed)
        .hidden("swayX", &WeaponSway::swayX)
        .hidden("swayY", &WeaponSway::swayY)
        .hidden("swayRoll", &WeaponSway::swayRoll);
}

} // namespace sf
