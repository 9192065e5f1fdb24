#pragma once
// The player's weapon list, on the weapon root object: draws one owned weapon at a time (the
// drawn one is the only active weapon object) and switches on the next/previous weapon
// buttons. A switch puts the held weapon away for `holsterTime`, then activates the next one
// and lets it draw itself; `switching` stays true meanwhile and for the frame of the draw.
// It also names, for the weapons, the ammunition display, the sun and the shade colour.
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
    float holsterTime = 0.25f;        // seconds the held weapon takes to go away
    GameObject* ammoGuiObjInstance = nullptr; // the kit's ammunition display
    Color shadeColor{0.55f, 0.55f, 0.6f, 1};  // weapon tint out of the sunlight
    GameObject* sunLightObj = nullptr;        // the sun, for the weapons' shading test

    bool switching = false;          // a switch is under way
    float sprintSwitchTime = -16;    // when the weapon's sprint clip last turned
    bool offhandThrowActive = false; // an off-hand grenade throw is under way

    // Draws the weapon in `slot` at once when it is owned; hides every other weapon.
    void SelectWeapon(int slot);
    // Puts the held weapon away and draws the one in `slot` (owned) after `holsterTime`.
    void SwitchWeapon(int slot);
    // Slot of the drawn weapon, or -1.
    int current() const { return currentWeapon_; }
    // The drawn weapon, or nullptr.
    KitWeapon* drawnWeapon() const { return weaponAt(currentWeapon_); }
    void start() override;
    void update() override;
    static void describe(TypeBuilder<WeaponInventory>& t);

private:
    KitWeapon* weaponAt(int slot) const;
    // The next owned, cycling slot after `from` in direction `step` (+1 or -1), or -1.
    int nextOwned(int from, int step) const;
    void activate(int slot);
    Sequence switchTo(int slot);

    int currentWeapon_ = -1;
    int pendingWeapon_ = -1;
    PlayerInput* input_ = nullptr;
};

} // namespace sf
