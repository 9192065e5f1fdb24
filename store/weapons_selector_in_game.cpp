/*
 * Turns the ownership kept in the preferences into the state of the player's weapons and health
 * when the component awakes. A fixed key table is walked in step with Guns, so an object's place
 * in that list alone decides which key is tested for it. Shield packs are then checked separately,
 * even when Guns is empty.
 */
#include "store/weapons_selector_in_game.hpp"

#include <iterator>

#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"
#include "progress/stored_values.hpp"
#include "weapons/weapon_behavior.hpp"

namespace sf {

namespace {
namespace keys = progress::keys;
struct Ownership {
    std::string_view key;
    int ownedValue;
};
// By position in Guns.
constexpr Ownership kWeaponKeys[] = {
    {keys::weaponSelect[0], 1}, {keys::weaponSelect[1], 2}, {keys::weaponSelect[2], 3}, {keys::weaponSelect[3], 4},
    {keys::weaponSelect[4], 5}, {keys::medeival[0], 1},     {keys::medeival[1], 2},     {keys::medeival[2], 3},
    {keys::grenate[0], 1},      {keys::grenate[1], 2},      {keys::grenate[2], 3},
};
// The hit points are the full value to set, not an amount to add. A player owning packs 1 and 3
// gets 140 and then 200, ending at 200.
struct ShieldPack {
    std::string_view key;
    int ownedValue;
    float hitPoints;
};
// Weakest first, so the strongest owned pack is applied last and wins.
constexpr ShieldPack kShieldPacks[] = {
    {keys::healthPack[0], 1, 140}, {keys::healthPack[1], 2, 180}, {keys::healthPack[2], 3, 200}};
} // namespace

void WeaponsSelectorInGame::awake() {
    PreferenceStore& prefs = preferences(engine());
    if (!Guns.empty()) {
        for (GameObject* gun : Guns) gun->setActive(true);
        // Weapons not owned keep the flag the scene gave them: the scene decides what the
        // player always carries.
        for (size_t i = 0; i < std::size(kWeaponKeys) && i < Guns.size(); ++i) {
            if (!progress::isOwned(prefs, kWeaponKeys[i].key, kWeaponKeys[i].ownedValue)) continue;
            auto* weapon = Guns[i]->getComponent<WeaponBehavior>();
            weapon->haveWeapon = true;
            // Only the first gun takes its ammo from the preferences, and only when it is owned;
            // with nothing stored it starts at 0.
            if (i == 0) weapon->ammo = prefs.getInt(keys::weapon1Ammo, 0);
        }
    }
    // With no pack owned nothing is assigned, so fpsHealth keeps the hit points it already had.
    for (const ShieldPack& pack : kShieldPacks)
        if (progress::isOwned(prefs, pack.key, pack.ownedValue)) fpsHealth->hitPoints = pack.hitPoints;
}

void WeaponsSelectorInGame::describe(TypeBuilder<WeaponsSelectorInGame>& t) {
    t.field("Guns", &WeaponsSelectorInGame::Guns).required().field("fpsHealth", &WeaponsSelectorInGame::fpsHealth).required();
}

} // namespace sf
