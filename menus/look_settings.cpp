/*
 * Carries look values between the input devices and the weapon components on the same object.
 * awake looks the three components up once, and update copies in both directions each frame. Each
 * of them may be absent.
 */
#include "menus/look_settings.hpp"

#include "platform/core/engine.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/kit/weapon_mount.hpp"
#include "platform/window/device_input.hpp"

namespace sf {

void LookSettings::awake() {
    sights_ = gameObject().getComponent<SightsController>();
    inventory_ = gameObject().getComponent<WeaponInventory>();
    mount_ = gameObject().getComponent<WeaponMount>();
}

void LookSettings::update() {
    DeviceInput* devices = engine().service<DeviceInput>();
    if (devices == nullptr) return;
    if (mount_) mount_->fieldOfView = devices->settings().fieldOfView;
    const KitWeapon* weapon = inventory_ ? inventory_->drawnWeapon() : nullptr;
    // Sent even without sights or a drawn weapon, so that zero zoom and unscoped replace whatever
    // was reported the frame before.
    devices->setAimState(sights_ ? sights_->zoomAmount() : 0.0f, weapon && weapon->handling().scoped);
}

void LookSettings::describe(TypeBuilder<LookSettings>&) {}

} // namespace sf
