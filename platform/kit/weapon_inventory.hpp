#pragma once
// The player's weapon list: draws one owned weapon at a time (the drawn one is the only
// active weapon object) and switches on the next/previous weapon buttons.
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class KitWeapon;
class PlayerInput;

class WeaponInventory : public Component {
    SF_COMPONENT(WeaponInventory)
public:
    std::vector<GameObject*> weapons; // in slot order
    int grenadeWeapon = -1;           // slot of the grenades, -1 for none

    // Draws the weapon in `slot` when it is owned; hides every other weapon.
    void SelectWeapon(int slot);
    // Slot of the drawn weapon, or -1.
    int current() const { return currentWeapon_; }
    void start() override;
    void update() override;
    static void describe(TypeBuilder<WeaponInventory>& t);

private:
    KitWeapon* weaponAt(int slot) const;
    // The next owned, cycling slot after `from` in direction `step` (+1 or -1), or -1.
    int nextOwned(int from, int step) const;

    int currentWeapon_ = -1;
    PlayerInput* input_ = nullptr;
};

} // namespace sf
