/*
 * Tracks which weapon slot is drawn and which is on its way, and changes them through timed
 * sequences that share the name "Switch". Button presses in update look up the next usable slot
 * and start a sequence; the sequence waits and then calls activate, which swaps the weapon objects
 * and records the drawn slot. The off-hand throw works through shared flags: it raises them and
 * waits for grenadeThrownState to be set or offhandThrowActive to be cleared.
 */
#include "platform/kit/weapon_inventory.hpp"

#include "platform/core/engine.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/player_motor.hpp"

namespace sf {

// Gives null for a slot out of range, an empty entry or an object without a KitWeapon, so callers
// can pass -1 for no weapon.
KitWeapon* WeaponInventory::weaponAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(weapons.size()) || !weapons[static_cast<size_t>(slot)]) return nullptr;
    return weapons[static_cast<size_t>(slot)]->getComponent<KitWeapon>();
}

int WeaponInventory::nextOwned(int from, int step) const {
    const int n = static_cast<int>(weapons.size());
    for (int i = 1; i <= n; ++i) {
        // The second modulo brings negative results back into range: with four slots, going back
        // from slot 0 gives (-1 + 4) % 4 = 3. The last try is the starting slot itself, so callers
        // compare the result with where they began. An empty list skips the loop and never divides
        // by zero.
        int slot = ((from + step * i) % n + n) % n;
        if (KitWeapon* w = weaponAt(slot); w && w->isOwned() && w->cyclesInSelection() && !w->handling().spent) return slot;
    }
    return -1;
}

// Needs a slot that holds a KitWeapon, because the object and the component are used here without
// a check. The other weapons are hidden before this one is shown, and the off-hand flag is in
// place by the time drawn runs.
void WeaponInventory::activate(int slot, bool afterOffhandThrow) {
    for (size_t i = 0; i < weapons.size(); ++i)
        if (weapons[i] && static_cast<int>(i) != slot) weapons[i]->setActive(false);
    currentWeapon_ = slot;
    weapons[static_cast<size_t>(slot)]->setActive(true);
    KitWeapon* chosen = weaponAt(slot);
    chosen->setOffhandThrow(afterOffhandThrow);
    chosen->drawn();
}

void WeaponInventory::SelectWeapon(int slot) {
    KitWeapon* chosen = weaponAt(slot);
    if (!chosen || !chosen->isOwned()) return;
    // A switch still waiting would later draw its own slot over this one, so it is stopped first.
    // It can then no longer clear its pending slot, which is done here instead.
    stopSequence("Switch");
    pendingWeapon_ = -1;
    activate(slot);
}

void WeaponInventory::SwitchWeapon(int slot) {
    KitWeapon* chosen = weaponAt(slot);
    // Asking again for the slot already on its way is ignored; otherwise repeated requests would
    // restart the holster wait.
    if (!chosen || !chosen->isOwned() || slot == currentWeapon_ || slot == pendingWeapon_) return;
    stopSequence("Switch");
    startSequence("Switch", switchTo(slot));
}

Sequence WeaponInventory::switchTo(int slot) {
    switching = true;
    pendingWeapon_ = slot;
    // currentWeapon_ keeps the old slot during the waits below, so drawnWeapon still returns the
    // weapon being put away until activate runs.
    if (KitWeapon* held = weaponAt(currentWeapon_)) held->switchedAway();
    co_await WaitSeconds{holsterTime};
    // A weapon turning into or out of its sprint pose finishes turning first.
    co_await WaitUntil{[this] { return time().time - sprintSwitchTime >= 0.2; }};
    pendingWeapon_ = -1;
    if (revealAfterSwitch_) {
        revealAfterSwitch_ = false;
        if (motor_) motor_->hideWeapon = false;
    }
    activate(slot);
    // The sights refuse to aim while switching is set, so this extra frame also holds off aiming
    // during the draw.
    co_await NextFrame{};
    switching = false;
}

void WeaponInventory::startOffhandThrow() {
    KitWeapon* grenade = weaponAt(grenadeWeapon);
    if (!grenade || !grenade->isOwned() || grenade->handling().spent || currentWeapon_ == grenadeWeapon) return;
    // Without a weapon in hand there would be no slot to return to after the throw.
    if (currentWeapon_ < 0) return;
    offhandThrowActive = true;
    pullGrenadeState = true;
    // The sequence waits on this flag, so one left over from an earlier throw would end the wait
    // before the grenade is released.
    grenadeThrownState = false;
    startSequence("Switch", offhandThrow(currentWeapon_));
}

Sequence WeaponInventory::offhandThrow(int returnTo) {
    // The grenade comes up at once, is thrown by its own hold-to-throw logic while the grenade
    // button holds the pull, and the weapon held before comes back with a short ready delay.
    activate(grenadeWeapon, false);
    // Clearing offhandThrowActive from outside also ends the wait, so a throw that is called off
    // still goes on to bring the earlier weapon back.
    co_await WaitUntil{[this] { return grenadeThrownState || !offhandThrowActive; }};
    co_await WaitSeconds{offhandReturnTime};
    offhandThrowActive = false;
    pullGrenadeState = false;
    grenadeThrownState = false;
    switching = true;
    activate(returnTo, true);
    co_await NextFrame{};
    switching = false;
}

void WeaponInventory::start() {
    input_ = gameObject().getComponentInParent<PlayerInput>(true);
    motor_ = gameObject().getComponentInParent<PlayerMotor>(true);
    // The loadout has marked the bought weapons by now; draw the first owned one.
    int first = nextOwned(-1, 1);
    if (first >= 0) SelectWeapon(first);
    else
        for (GameObject* w : weapons)
            if (w) w->setActive(false);
}

void WeaponInventory::update() {
    if (!input_ || weapons.empty() || time().timeScale <= 0) return;
    // A weapon used up (the last grenade thrown) hides itself; the inventory moves on to the
    // next one and shows it.
    if (KitWeapon* held = drawnWeapon(); held && held->handling().spent && pendingWeapon_ < 0) {
        // The spent weapon stays current while its replacement is on the way; the test of
        // pendingWeapon_ above keeps later frames from starting the switch again.
        const int next = nextOwned(currentWeapon_, 1);
        if (next >= 0 && next != currentWeapon_) {
            SwitchWeapon(next);
            revealAfterSwitch_ = true;
        }
    }
    if (input_->grenadePress() && !offhandThrowActive && !switching) startOffhandThrow();
    if (offhandThrowActive) return;
    int step = input_->selectNextPress() ? 1 : input_->selectPreviousPress() ? -1 : 0;
    if (step == 0) return;
    // Counting from the pending slot lets quick presses add up: with every slot usable, two
    // presses of next from slot 0 lead to slot 2, not twice to slot 1.
    const int from = pendingWeapon_ >= 0 ? pendingWeapon_ : currentWeapon_;
    int slot = nextOwned(from < 0 ? -1 : from, step);
    if (slot >= 0 && slot != from) SwitchWeapon(slot);
}

void WeaponInventory::describe(TypeBuilder<WeaponInventory>& t) {
    t.field("weapons", &WeaponInventory::weapons).required()
        .field("grenadeWeapon", &WeaponInventory::grenadeWeapon)
        .field("holsterTime", &WeaponInventory::holsterTime)
        .field("offhandReturnTime", &WeaponInventory::offhandReturnTime)
        .field("ammoGuiObjInstance", &WeaponInventory::ammoGuiObjInstance)
        .field("shadeColor", &WeaponInventory::shadeColor)
        .field("sunLightObj", &WeaponInventory::sunLightObj)
        .field("waterMuzzleFlashColor", &WeaponInventory::waterMuzzleFlashColor)
        .hidden("switching", &WeaponInventory::switching)
        .hidden("sprintSwitchTime", &WeaponInventory::sprintSwitchTime)
        .hidden("offhandThrowActive", &WeaponInventory::offhandThrowActive)
        .hidden("displayingGrenade", &WeaponInventory::displayingGrenade)
        .hidden("pullGrenadeState", &WeaponInventory::pullGrenadeState)
        .hidden("grenadeThrownState", &WeaponInventory::grenadeThrownState)
        .hidden("currentWeapon", &WeaponInventory::currentWeapon_)
        .op("SelectWeapon", &WeaponInventory::SelectWeapon)
        .op("SwitchWeapon", &WeaponInventory::SwitchWeapon);
}

} // namespace sf
