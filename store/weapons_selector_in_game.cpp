#include "store/weapons_selector_in_game.hpp"

#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "weapons/weapon_behavior.hpp"

namespace sf {

namespace {
struct Ownership {
    const char* key;
    int ownedValue;
};
// By position in Guns.
constexpr Ownership kWeaponKeys[] = {
    {"weaponSelect1", 1}, {"weaponSelect2", 2}, {"weaponSelect3", 3}, {"weaponSelect4", 4},
    {"weaponSelect5", 5}, {"medeival1", 1},     {"medeival2", 2},     {"medeival3", 3},
    {"grenate1", 1},      {"grenate2", 2},      {"grenate3", 3},
};
struct ShieldPack {
    const char* key;
    int ownedValue;
    float hitPoints;
};
// Weakest first, so the strongest owned pack is applied last and wins.
constexpr ShieldPack kShieldPacks[] = {{"healthPack1", 1, 140}, {"healthPack2", 2, 180}, {"healthPack3", 3, 200}};
} // namespace

void WeaponsSelectorInGame::awake() {
    PreferenceStore& prefs = preferences(engine());
    if (!Guns.empty()) {
        for (GameObject* gun : Guns) gun->setActive(true);
        // Weapons not owned keep the flag the scene gave them: the scene decides what the
        // player always carries.
        for (size_t i = 0; i < std::size(kWeaponKeys) && i < Guns.size(); ++i) {
            if (prefs.getInt(kWeaponKeys[i].key, 0) != kWeaponKeys[i].ownedValue) continue;
            auto* weapon = Guns[i]->getComponent<WeaponBehavior>();
            weapon->haveWeapon = true;
            if (i == 0) weapon->ammo = prefs.getInt("weapon1Ammo", 0);
        }
    }
    for (const ShieldPack& pack : kShieldPacks)
        if (prefs.getInt(pack.key, 0) == pack.ownedValue) fpsHealth->hitPoints = pack.hitPoints;
}

void WeaponsSelectorInGame::describe(TypeBuilder<WeaponsSelectorInGame>& t) {
    t.field("Guns", &WeaponsSelectorInGame::Guns).field("fpsHealth", &WeaponsSelectorInGame::fpsHealth);
}

} // namespace sf
