// The economy end to end through the real scene files: a fresh game plays chapter 1's
// first level, goes on, sees its coins in the menu, buys the cheapest shield pack and
// starts the next level with the pack's hit points.
#include "mission/register.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/minimap/minimap_registry.hpp"
#include "store/weapons_selector_in_game.hpp"
#include "tests/menus/menu_fixture.hpp"

using namespace sf;

namespace {

class Economy : public test::MenuTest {
protected:
    Economy() {
        registerMissionComponents();
        engine.provide<MinimapRegistry>(&minimap);
        // The game's own scene list, not the marker scenes.
        for (int i = 0; i < 4; ++i) engine.registerScene(i, "scenes/" + std::string(kScenes[i]) + ".json");
    }
    // The registry outlives this fixture's members but not the base fixture's engine, so
    // the scene goes first.
    ~Economy() override { engine.unloadScene(); }
    static constexpr const char* kScenes[] = {"menu", "after_chapter", "level", "store"};

    void press(const std::string& target, const char* type, const char* operation) {
        for (auto& c : object(target).components())
            if (c->typeName() == type) return callOperation(*c, operation, nullptr);
        FAIL() << target << " has no " << type;
    }
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) frames();
        return done();
    }
    // Frames until scene `index` runs a fresh instance (a level replaced by the level). The
    // level streams in a slice of its objects each frame, so how many frames it takes follows
    // the level's size; the limit only stops a load that never ends.
    bool arriveAt(int index) {
        const Scene* before = &engine.scene();
        return runUntil([&] { return &engine.scene() != before && engine.scene().buildIndex() == index; }, 600);
    }

    MinimapRegistry minimap;
};

TEST_F(Economy, FirstLevelPaysForAShieldPackThatTheNextLevelHandsOver) {
    ASSERT_TRUE(engine.loadScene(0));
    engine.activatePendingScene();
    frames();
    EXPECT_EQ(component<Text>("Menu/Coins/CashText").text, "0");

    click("Menu/PlayButton");
    frames();
    click("Menu/ChapterSelection/Chapters/Chapter1/Level1");
    ASSERT_TRUE(arriveAt(2));
    frames();

    // The mission: the item collected and the bomb planted; the extraction follows.
    auto& mission = component<Component>("GameManager");
    setField(mission, "isCollected", true);
    setField(mission, "isPlanted", true);
    ASSERT_TRUE(runUntil([&] { return active("HUD/LevelEnd/CompleteScreen"); }));
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_EQ(component<Text>("HUD/LevelEnd/CompleteScreen/Reward").text, "60");

    click("HUD/LevelEnd/CompleteScreen/Next");
    ASSERT_TRUE(arriveAt(2));
    EXPECT_EQ(pref("cash"), 60);
    EXPECT_EQ(pref("Chapter1SelectedLevel"), 1);
    EXPECT_EQ(pref("levelReached1"), 1);
    frames();

    click("HUD/LevelEnd/PauseButton");
    click("HUD/LevelEnd/PauseMenu/Menu");
    ASSERT_TRUE(arriveAt(0));
    frames();
    EXPECT_EQ(component<Text>("Menu/Coins/CashText").text, "60");

    click("Menu/StoreButton");
    ASSERT_TRUE(arriveAt(3));
    frames();
    click("Store/Categories/HealthBtn");
    frames();
    EXPECT_EQ(component<Text>("Store/Details/Price").text, "$20");
    click("Store/Details/Buy");
    EXPECT_EQ(pref("cash"), 40);
    EXPECT_EQ(pref("healthPack1"), 1);
    frames();
    EXPECT_EQ(component<Text>("Store/Details/Price").text, "Bought");

    click("Store/Back");
    ASSERT_TRUE(arriveAt(0));
    frames();
    click("Menu/PlayButton");
    frames();
    click("Menu/ChapterSelection/Chapters/Chapter1/Level2");
    ASSERT_TRUE(arriveAt(2));
    EXPECT_EQ(pref("Chapter1SelectedLevel"), 1);
    ASSERT_NE(engine.findObjectOfType<WeaponsSelectorInGame>(), nullptr) << "the level scene hands out no loadout";
    EXPECT_EQ(component<PlayerCharacter>("Player").hitPoints, 140);
}

} // namespace
