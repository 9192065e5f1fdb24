// The in-game loadout: what was bought becomes the player's when the level is created.
#include "platform/kit/player_character.hpp"
#include "tests/menus/menu_fixture.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

const std::string kLoadout = std::string(SF_SOURCE_DIR) + "/tests/store/fixtures/loadout.json";

// Each test writes its purchases to prefs before open(), because the checks read weapons and hit
// points from the newly created scene with no frame run in between.
class Loadout : public test::MenuTest {
protected:
    WeaponBehavior& weapon(int i) { return component<WeaponBehavior>("Player/Weapons/W" + std::to_string(i)); }
    float hitPoints() { return component<PlayerCharacter>("Player").hitPoints; }
    // Positions whose weapon is owned once the scene is created (W3 is the scene's own).
    std::vector<int> owned() {
        // Positions come out in ascending order, so the expected lists must be sorted too; the
        // scene has to hold W0 to W10.
        std::vector<int> out;
        for (int i = 0; i < 11; ++i)
            if (weapon(i).haveWeapon) out.push_back(i);
        return out;
    }
};

TEST_F(Loadout, OwnsExactlyTheWeaponsWhoseKeysHoldTheirNumbers) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> keys;
        std::vector<int> owned;
    };
    // A key counts only when it holds its item's own number. In "one of each list", weaponSelect5
    // gives position 4, medeival2 gives 6 and grenate3 gives 10; 3 is there regardless, and
    // healthPack1 adds no weapon.
    const Case cases[] = {
        {"nothing bought", {}, {3}},
        {"the MP5", {{"weaponSelect2", 2}}, {1, 3}},
        {"a key holding another item's number", {{"weaponSelect3", 1}, {"grenate1", 2}}, {3}},
        {"one of each list",
         {{"weaponSelect5", 5}, {"medeival2", 2}, {"grenate3", 3}, {"healthPack1", 1}},
         {3, 4, 6, 10}},
        {"everything",
         {{"weaponSelect1", 1}, {"weaponSelect2", 2}, {"weaponSelect3", 3}, {"weaponSelect4", 4}, {"weaponSelect5", 5},
          {"medeival1", 1}, {"medeival2", 2}, {"medeival3", 3}, {"grenate1", 1}, {"grenate2", 2}, {"grenate3", 3}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys left from the previous case would hand over its weapons as well.
        clearPrefs();
        for (auto [key, value] : c.keys) prefs.setInt(key, value);
        open(kLoadout, 2); // created: nothing has started yet
        EXPECT_EQ(owned(), c.owned);
        // Owning a weapon and being active are separate here: all eleven objects are still active,
        // bought or not.
        for (int i = 0; i < 11; ++i) EXPECT_TRUE(object("Player/Weapons/W" + std::to_string(i)).activeSelf()) << i;
    }
}

TEST_F(Loadout, FirstGunGetsTheStoredReserveWhichDefaultsToNone) {
    prefs.setInt("weaponSelect1", 1);
    open(kLoadout, 2);
    EXPECT_TRUE(weapon(0).haveWeapon);
    EXPECT_EQ(weapon(0).ammo, 0);
    EXPECT_EQ(weapon(1).ammo, 150);
    // The stored reserve is picked up when the scene is created, so the new value needs a second
    // open().
    prefs.setInt("weapon1Ammo", 45);
    open(kLoadout, 2);
    EXPECT_EQ(weapon(0).ammo, 45);
}

TEST_F(Loadout, StrongestOwnedShieldPackSetsTheHitPoints) {
    struct Case {
        std::vector<std::pair<const char*, int>> keys;
        float hitPoints;
    };
    // Packs do not add up: 1 and 3 together give 200, not 240. In the last row both keys hold 1,
    // which is neither pack's number, so the hit points stay at 100.
    const Case cases[] = {
        {{}, 100},
        {{{"healthPack1", 1}}, 140},
        {{{"healthPack2", 2}}, 180},
        {{{"healthPack1", 1}, {"healthPack3", 3}}, 200},
        {{{"healthPack2", 2}, {"healthPack1", 1}}, 180},
        {{{"healthPack2", 1}, {"healthPack3", 1}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        clearPrefs();
        for (auto [key, value] : c.keys) prefs.setInt(key, value);
        open(kLoadout, 2);
        EXPECT_EQ(hitPoints(), c.hitPoints);
        // The pack raises the hit points above the maximum and leaves the maximum itself alone.
        EXPECT_EQ(component<PlayerCharacter>("Player").maximumHitPoints, 100);
    }
}

TEST_F(Loadout, ShortWeaponListHandsOverWhatItHolds) {
    // Owned weapons beyond the scene's list have no object to go to; the rest still applies.
    prefs.setInt("weaponSelect2", 2);
    // This is position 4, and grenate3 below is position 10.
    prefs.setInt("weaponSelect5", 5);
    prefs.setInt("grenate3", 3);
    prefs.setInt("healthPack2", 2);
    open(std::string(SF_SOURCE_DIR) + "/tests/store/fixtures/loadout_short.json", 2);
    EXPECT_TRUE(object("Player/W0").activeSelf());
    EXPECT_FALSE(component<WeaponBehavior>("Player/W0").haveWeapon);
    EXPECT_TRUE(component<WeaponBehavior>("Player/W1").haveWeapon);
    EXPECT_EQ(hitPoints(), 180);
}

} // namespace
