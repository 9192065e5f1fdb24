/*
 * Combines the aim blend of SightsController, the drawn weapon's handling and the player's ground
 * movement into a camera zoom and a walking tilt. The field of view is written straight to the
 * camera, while the tilt is only published in pivotAngle for WeaponSway to apply.
 */
#include "platform/kit/weapon_mount.hpp"

#include <cmath>
#include <numbers>

#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"

namespace sf {

void WeaponMount::awake() {
    player_ = gameObject().getComponentInParent<PlayerCharacter>(true);
    motor_ = gameObject().getComponentInParent<PlayerMotor>(true);
    look_ = gameObject().getComponentInParent<LookController>(true);
    sights_ = gameObject().getComponent<SightsController>();
    inventory_ = gameObject().getComponent<WeaponInventory>();
    if (!camera) camera = gameObject().getComponentInParent<Camera>(true);
    // Has to be read before lateUpdate first overwrites the camera's value, since a later reading
    // could already be zoomed.
    if (camera && fieldOfView <= 0) fieldOfView = camera->fieldOfView;
}

void WeaponMount::lateUpdate() {
    const float dt = time().deltaTime;
    if (dt <= 0) return;
    KitWeapon* weapon = inventory_ ? inventory_->drawnWeapon() : nullptr;
    const KitWeaponHandling h = weapon ? weapon->handling() : KitWeaponHandling{};
    const float zoom = sights_ ? sights_->zoomAmount() : 0.0f;
    if (camera) camera->fieldOfView = lerp(fieldOfView, h.zoomFOV, zoom);
    deadzoneZooming = player_ && player_->zoomed && look_ && look_->dzAiming;

    const bool walking = motor_ && motor_->grounded && motor_->moving;
    weight_ = moveTowards(weight_, walking ? 1.0f : 0.0f, 3 * dt);
    if (walking) phase_ = std::fmod(phase_ + dt * h.pivotBobSpeed, 1.0f);
    // Two whole sine waves fit in one phase cycle, so the wrap from 1 to 0 causes no jump. At
    // phase 0.125 the sine is 1, giving a quarter of pivotBob at full weight from the hip; full
    // aim removes the tilt.
    pivotAngle = 0.25f * h.pivotBob * weight_ * (1 - zoom) * std::sin(4 * std::numbers::pi_v<float> * phase_);
}

void WeaponMount::describe(TypeBuilder<WeaponMount>& t) {
    t.field("camera", &WeaponMount::camera)
        .field("fieldOfView", &WeaponMount::fieldOfView)
        .hidden("deadzoneZooming", &WeaponMount::deadzoneZooming)
        .hidden("pivotAngle", &WeaponMount::pivotAngle);
}

} // namespace sf
