// The level scene with the Bullet world: the player, moved into the trigger volumes the way
// a character would arrive there, plays chapter 2's hack mission to the complete screen.
#include <gtest/gtest.h>

#include <memory>

#include "mission/game_manager.hpp"
#include "mission_world.hpp"
#include "platform/physics/scene/scene_physics.hpp"
#include "tests/support/game_scenes.hpp"

using namespace sf;

namespace {

TEST(LevelWithPhysics, HackMissionPlaysThroughTheTriggerVolumes) {
    missiontest::MissionWorld w;
    w.e.removeModule(&w.contacts); // the world delivers the trigger events here
    auto physics = std::make_unique<ScenePhysics>(w.e);
    test::GameScenes scenes(w.e); // every component type and the sound and animation assets
    w.store.setInt("Chapters", 1);
    ASSERT_TRUE(w.e.loadScene(2));
    w.e.activatePendingScene();
    w.frames(2);
    GameObject* player = w.e.findWithTag("Player");
    const Vec3 spawn = w.find("SpawnPoints/Chapter2Mission1")->position();
    EXPECT_FLOAT_EQ(player->position().x, spawn.x);
    EXPECT_FLOAT_EQ(player->position().z, spawn.z);
    EXPECT_NEAR(player->position().y, spawn.y, 0.1f); // standing on the ground there
    auto* gm = GameManager::instance;

    player->setPosition(w.find("Chapters/Chapter2/Mission1/MissionItem")->position());
    w.frames(3);
    EXPECT_EQ(gm->collectItems->text, "Press Use Button to Collect");
    w.e.input().setButton(inputs::use, true);
    w.frames(1);
    w.e.input().setButton(inputs::use, false);
    w.frames(3);
    ASSERT_TRUE(gm->isCollected);
    EXPECT_EQ(w.find("Chapters/Chapter2/Mission1/MissionItem"), nullptr);

    player->setPosition(w.find("Chapters/Chapter2/Mission1/HackPoint")->position());
    w.frames(3);
    w.e.input().setButton(inputs::use, true);
    w.seconds(2);
    EXPECT_EQ(gm->collectItems->text, "Hold Use Button to Hack the System");
    EXPECT_TRUE(gm->collectItems->enabled());
    w.seconds(3.1);
    w.e.input().setButton(inputs::use, false);
    ASSERT_TRUE(gm->isPlanted);
    EXPECT_FALSE(gm->collectItems->enabled());
    // The finished hack point leaves the minimap (the item went with its object).
    EXPECT_TRUE(w.minimap.mapObjects().empty());

    w.seconds(2.05);
    EXPECT_TRUE(gm->isMissionComplete);
    EXPECT_EQ(w.e.time().timeScale, 0.0f);
    EXPECT_TRUE(w.find("HUD/LevelEnd/CompleteScreen")->activeSelf());

    w.e.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/empty.json");
    w.e.activatePendingScene(); // the level goes while its physics world still exists
}

} // namespace
