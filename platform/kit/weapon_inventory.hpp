#pragma once
// The player's weapon list, on the weapon root object: draws one owned weapon at a time (the
// drawn one is the only active weapon object) and switches on the next/previous weapon
// buttons. A switch puts the held weapon away for `holsterTime`, then activates the next one
// and lets it draw itself; `switching` stays true meanwhile and for the frame of the draw.
// The grenade button throws a grenade off-hand: the grenade slot is drawn at once, thrown
// while the button holds its pull, and the weapon held before comes back. It also names, for
// the weapons, the ammunition display, the sun and the shade colour.
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class KitWeapon;
class PlayerInput;
class PlayerMotor;

class WeaponInventory : public Component {
    SF_COMPONENT(WeaponInventory)
public:
    std::vector<GameObject*> weapons; // in slot order
    int grenadeWeapon = -1;           // slot of the grenades, -1 for none
    float holsterTime = 0.25f;        // seconds the held weapon takes to go away
    float offhandReturnTime = 0.35f;  // seconds after an off-hand throw before the weapon is back
    GameObject* ammoGuiObjInstance = nullptr; // the kit's ammunition display
    Color shadeColor{0.55f, 0.55f, 0.6f, 1};  // weapon tint out of the sunlight
    GameObject* sunLightObj = nullptr;        // the sun, for the weapons' shading test
    Color waterMuzzleFlashColor{0.55f, 0.75f, 1.0f, 1}; // muzzle flash tint under water

    bool switching = false;          // a switch is under way
    float sprintSwitchTime = -16;    // when the weapon's sprint clip last turned
    bool offhandThrowActive = false; // an off-hand grenade throw is under way
    bool displayingGrenade = false;  // the grenade is being shown before an off-hand throw
    bool pullGrenadeState = false;   // the grenade button holds an off-hand throw's pull
    bool grenadeThrownState = false; // the off-hand throw has been released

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
    void activate(int slot, bool afterOffhandThrow = false);
    void startOffhandThrow();
    Sequence offhandThrow(int returnTo);
    Sequence switchTo(int slot);

    int currentWeapon_ = -1;
    int pendingWeapon_ = -1;
    PlayerInput* input_ = nullptr;
    PlayerMotor* motor_ = nullptr;
    bool revealAfterSwitch_ = false; // the switch away from a spent weapon shows the next one
};

} // namespace sf
