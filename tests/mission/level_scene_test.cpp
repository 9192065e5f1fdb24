#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "mission/game_manager.hpp"
#include "mission_world.hpp"
#include "tests/support/game_scenes.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_builder.hpp"
#include "platform/core/ui.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_input.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

// The player stands where the spawn point is; its motor keeps it on the ground there.
void expectOnSpawn(const GameObject& player, const GameObject& spawn) {
    EXPECT_FLOAT_EQ(player.position().x, spawn.position().x);
    EXPECT_FLOAT_EQ(player.position().z, spawn.position().z);
    EXPECT_NEAR(player.position().y, spawn.position().y, 0.1f);
}

class LevelScene : public ::testing::Test {
protected:
    void load() {
        ScopedLogCapture log;
        ASSERT_TRUE(w.e.loadScene(2)) << (log.lines().empty() ? "" : log.lines().back());
        w.e.activatePendingScene();
        w.frames(1);
    }
    missiontest::MissionWorld w;
    test::GameScenes scenes{w.e}; // every component type and the sound and animation assets
};

TEST_F(LevelScene, LoadsWithItsHudPlayerAndMissions) {
    load();
    auto* gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    GameObject* player = w.e.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->getComponent<Collider>(), nullptr);
    EXPECT_NE(player->getComponent<PlayerCharacter>(), nullptr);
    EXPECT_NE(player->getComponent<PlayerInput>(), nullptr);
    EXPECT_EQ(gm->inp, player->getComponent<PlayerInput>());
    ASSERT_NE(gm->wb, nullptr);
    EXPECT_EQ(gm->ammonations->text, std::to_string(gm->wb->bulletsLeft) + " / " + std::to_string(gm->wb->ammo));
    EXPECT_EQ(gm->weaponSprites.size(), 10u);
    EXPECT_NE(w.e.findWithTag("Usebtn")->getComponent<Animator>(), nullptr);
    EXPECT_EQ(gm->MissionCompleteScreen, w.find("HUD/LevelEnd/CompleteScreen"));
    EXPECT_EQ(gm->MissionFaild, w.find("HUD/LevelEnd/FailedScreen"));
    // Fresh store: chapter 1, its first mission, its spawn point and objectives panel.
    EXPECT_TRUE(w.find("Chapters/Chapter1/Mission1")->activeInHierarchy());
    EXPECT_FALSE(w.find("Chapters/Chapter2")->activeSelf());
    EXPECT_FALSE(w.find("Chapters/Chapter3")->activeSelf());
    expectOnSpawn(*player, *w.find("SpawnPoints/Chapter1Mission1"));
    EXPECT_TRUE(w.find("HUD/Objectives/Chapter1Mission1")->activeSelf());
    EXPECT_FALSE(w.find("HUD/Objectives/Chapter2Mission1")->activeSelf());
    EXPECT_EQ(w.minimap.mapObjects().size(), 2u); // the shown mission's item and target
}

TEST_F(LevelScene, EveryChapterPlaysFromTheSpawnToTheCompleteScreen) {
    const char* targets[3] = {"BombSite", "HackPoint", "BombSite"};
    for (int chapter = 0; chapter < 3; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        missiontest::MissionWorld run;
        test::GameScenes scenes(run.e);
        run.store.setInt("Chapters", chapter);
        ASSERT_TRUE(run.e.loadScene(2));
        run.e.activatePendingScene();
        run.frames(1);
        const std::string mission = "Chapters/Chapter" + std::to_string(chapter + 1) + "/Mission1/";
        GameObject* player = run.e.findWithTag("Player");
        auto& body = *player->getComponent<Collider>();
        expectOnSpawn(*player, *run.find(("SpawnPoints/Chapter" + std::to_string(chapter + 1) + "Mission1").c_str()));
        auto* gm = GameManager::instance;

        // The objective line follows the mission: the item, then the plant or the hack with
        // the seconds of holding left, each ticked off when done.
        const bool bomb = chapter != 1;
        const Text& task1 = *run.find("HUD/Task1")->getComponent<Text>();
        const Text& task2 = *run.find("HUD/Task2")->getComponent<Text>();
        GameObject* collected = run.find("HUD/Collected");
        EXPECT_EQ(task1.text, "Collect the item");
        EXPECT_EQ(task2.text, bomb ? "Plant the bomb" : "Hack the system");
        EXPECT_FALSE(collected->activeSelf());

        GameObject* item = run.find((mission + "MissionItem").c_str());
        run.contacts.place(*item, body, true);
        run.frames(2);
        run.e.input().setButton(inputs::use, true);
        run.frames(1);
        run.e.input().setButton(inputs::use, false);
        run.frames(2);
        ASSERT_TRUE(gm->isCollected);
        EXPECT_EQ(task1.text, "Item collected");
        EXPECT_TRUE(collected->activeSelf());
        EXPECT_EQ(collected->getComponent<Text>()->text, "ITEM COLLECTED");

        GameObject* site = run.find((mission + targets[chapter]).c_str());
        run.contacts.place(*site, body, true);
        run.e.input().setButton(inputs::use, true);
        run.seconds(2.0);
        const std::string holding = bomb ? "Planting the bomb: " : "Hacking the system: ";
        ASSERT_EQ(task2.text.rfind(holding, 0), 0u) << task2.text;
        EXPECT_NEAR(std::stof(task2.text.substr(holding.size())), 3.0f, 0.15f) << task2.text;
        EXPECT_TRUE(collected->activeSelf());
        run.seconds(3.1);
        ASSERT_TRUE(gm->isPlanted);
        EXPECT_FALSE(collected->activeSelf()) << "the message stays only a moment";
        EXPECT_EQ(task2.text, bomb ? "Bomb planted" : "System hacked");
        run.e.input().setButton(inputs::use, false);
        run.contacts.place(*site, body, false);
        EXPECT_FALSE(gm->isMissionComplete);
        run.seconds(2);
        EXPECT_TRUE(gm->isMissionComplete);
        EXPECT_EQ(run.e.time().timeScale, 0.0f);
        EXPECT_TRUE(run.find("HUD/LevelEnd/CompleteScreen")->activeSelf());
        EXPECT_FALSE(run.find("HUD/LevelEnd/FailedScreen")->activeSelf());
    }
}

} // namespace

namespace {

// The map as the client draws it: the inset and how many markers it carries, or -1
// when no map is drawn at all.
int minimapIcons(Engine& e) {
    GlRenderer gl;  // filling needs no GL context
    SceneRenderer scene(gl);
    scene.setViewport({1280, 720});
    scene.fill(e);
    for (const UiElement& el : scene.frame().ui)
        if (el.kind == UiKind::Minimap) return static_cast<int>(el.minimap.iconCount);
    return -1;
}

// The mission item's marker leaves the map when it is taken, the bomb site's when the bomb
// is planted; the map itself stays, with the player's arrow on it.
// The objective lines ask for each task; the mission's panel says what and where, so no
// task reads twice on the HUD of any mission.
TEST_F(LevelScene, EveryMissionShowsEachTaskOnce) {
    for (int chapter = 0; chapter < 3; ++chapter)
        for (int mission = 0; mission < 5; ++mission) {
            SCOPED_TRACE("chapter " + std::to_string(chapter + 1) + ", mission " + std::to_string(mission + 1));
            missiontest::MissionWorld run;
            test::GameScenes scenes(run.e);
            run.store.setInt("Chapters", chapter);
            run.store.setInt("Chapter" + std::to_string(chapter + 1) + "SelectedLevel", mission);
            ASSERT_TRUE(run.e.loadScene(2));
            run.e.activatePendingScene();
            run.frames(1);
            std::vector<std::string> shown;
            for (Text* t : run.find("HUD")->getComponentsInChildren<Text>())
                if (t->enabled() && !t->text.empty()) shown.push_back(t->text);
            // The verb of each objective line ("Collect", "Plant", "Hack") and the line itself.
            for (const char* line : {"HUD/Task1", "HUD/Task2"}) {
                const std::string task = run.find(line)->getComponent<Text>()->text;
                ASSERT_FALSE(task.empty()) << line;
                const std::string verb = task.substr(0, task.find(' '));
                int saying = 0;
                for (const std::string& text : shown) saying += text.find(verb) != std::string::npos;
                EXPECT_EQ(saying, 1) << "\"" << verb << "\" is on the HUD " << saying << " times";
            }
        }
}

TEST_F(LevelScene, TheMinimapStaysWhenItsMarkersLeaveIt) {
    load();
    GameObject* player = w.e.findWithTag("Player");
    auto& body = *player->getComponent<Collider>();
    auto* gm = GameManager::instance;
    EXPECT_EQ(minimapIcons(w.e), 2) << "the item and the bomb site";

    w.contacts.place(*w.find("Chapters/Chapter1/Mission1/MissionItem"), body, true);
    w.frames(2);
    w.e.input().setButton(inputs::use, true);
    w.frames(1);
    w.e.input().setButton(inputs::use, false);
    w.frames(2);
    ASSERT_TRUE(gm->isCollected);
    EXPECT_EQ(minimapIcons(w.e), 1) << "the bomb site alone";

    GameObject* site = w.find("Chapters/Chapter1/Mission1/BombSite");
    w.contacts.place(*site, body, true);
    w.e.input().setButton(inputs::use, true);
    w.seconds(5.1);
    ASSERT_TRUE(gm->isPlanted);
    w.e.input().setButton(inputs::use, false);
    w.frames(2);
    EXPECT_EQ(minimapIcons(w.e), 0) << "the planted site left the map, and the map is still drawn";
}

// Every component the game registers stands somewhere a player meets it: in a scene of the
// build list or in a prefab those scenes place, spawn or pool (any "prefabs/..." name in them,
// followed), so none lives only in tests. The few kept out say why.
TEST(GameContent, EveryRegisteredComponentIsUsedByTheGamesScenes) {
    registerGameComponents();
    const std::map<std::string, std::string> keptOut = {
        {"SampleBlinker", "a sample for the scene-file samples, not the game"},
        {"SampleRange", "a sample for the scene-file samples, not the game"},
        {"SampleTimer", "a sample for the scene-file samples, not the game"},
        {"PoolMember", "added by the object pool to every object it makes"},
        {"PlayerLineOfSight", "a diagnostic: writes a log line every frame"},
        {"SwichCameras", "draws its test buttons (\"PC High\", \"PC Low\") over the view"},
        {"LoadScene", "switches the scene when anything enters, enemies too"},
        {"MissionCompleteTrigger", "completes a mission on contact, past its objectives"},
    };
    const std::filesystem::path content = SF_DEFAULT_CONTENT_DIR;
    std::set<std::string> used, read;
    std::vector<std::string> files;
    const nlohmann::json index = readJsonFile((content / "scenes/index.json").string());
    for (const auto& scene : index["scenes"]) files.push_back(scene["file"].get<std::string>());
    while (!files.empty()) {
        const std::string file = files.back();
        files.pop_back();
        if (!read.insert(file).second) continue;
        const std::filesystem::path path = content / file;
        ASSERT_TRUE(std::filesystem::exists(path)) << file;
        const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
            if (v.is_object()) {
                if (v.contains("type") && v["type"].is_string()) used.insert(v["type"].get<std::string>());
                for (const auto& item : v.items()) walk(item.value());
            } else if (v.is_array()) {
                for (const auto& item : v) walk(item);
            } else if (v.is_string() && v.get<std::string>().rfind("prefabs/", 0) == 0) {
                files.push_back(v.get<std::string>() + ".json");
            }
        };
        walk(readJsonFile(path.string()));
    }
    for (const auto& type : ComponentRegistry::global().types()) {
        if (keptOut.count(type->name)) {
            EXPECT_FALSE(used.count(type->name)) << type->name << " is used now: take it off the kept-out list";
            continue;
        }
        EXPECT_TRUE(used.count(type->name)) << type->name << " is registered but no scene or prefab of the game uses it";
    }
    for (const auto& [name, why] : keptOut)
        EXPECT_NE(ComponentRegistry::global().find(name), nullptr) << name << " (" << why << ") is no longer registered";
}

} // namespace
