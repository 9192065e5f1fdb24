#include "platform/kit/weapon_inventory.hpp"

#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_input.hpp"

namespace sf {

KitWeapon* WeaponInventory::weaponAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(weapons.size()) || !weapons[static_cast<size_t>(slot)]) return nullptr;
    return weapons[static_cast<size_t>(slot)]->getComponent<KitWeapon>();
}

int WeaponInventory::nextOwned(int from, int step) const {
    const int n = static_cast<int>(weapons.size());
    for (int i = 1; i <= n; ++i) {
        int slot = ((from + step * i) % n + n) % n;
        if (KitWeapon* w = weaponAt(slot); w && w->isOwned() && w->cyclesInSelection()) return slot;
    }
    return -1;
}

void WeaponInventory::SelectWeapon(int slot) {
    KitWeapon* chosen = weaponAt(slot);
    if (!chosen || !chosen->isOwned()) return;
    for (size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] && static_cast<int>(i) != slot) weapons[i]->setActive(false);
    currentWeapon_ = slot;
    weapons[static_cast<size_t>(slot)]->setActive(true);
    chosen->drawn();
}

void WeaponInventory::start() {
    input_ = gameObject().getComponentInParent<PlayerInput>(true);
    // The loadout has marked the bought weapons by now; draw the first owned one.
    int first = nextOwned(-1, 1);
    if (first >= 0) SelectWeapon(first);
    else
        for (GameObject* w : weapons)
            if (w) w->setActive(false);
}

void WeaponInventory::update() {
    if (!input_ || weapons.empty()) return;
    int step = input_->selectNextPress() ? 1 : input_->selectPreviousPress() ? -1 : 0;
    if (step == 0) return;
    int slot = nextOwned(currentWeapon_ < 0 ? -1 : currentWeapon_, step);
    if (slot >= 0 && slot != currentWeapon_) SelectWeapon(slot);
}

void WeaponInventory::describe(TypeBuilder<WeaponInventory>& t) {
    t.field("weapons", &WeaponInventory::weapons)
        .field("grenadeWeapon", &WeaponInventory::grenadeWeapon)
        .hidden("currentWeapon", &WeaponInventory::currentWeapon_)
        .op("SelectWeapon", &WeaponInventory::SelectWeapon);
}

} // namespace sf
