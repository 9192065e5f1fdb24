/*
 * Loads the real level scene and follows damage from the player character to the HUD and the
 * mission's state. It first checks that the scene's references are wired, then deals one hit the
 * player survives and one that kills.
 */
#include <gtest/gtest.h>

#include "mission/game_manager.hpp"
#include "mission_world.hpp"
#include "platform/core/log.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/player_character.hpp"
#include "tests/support/game_scenes.hpp"

using namespace sf;

// In the level scene a hit on the player drives the HUD's health bar and label, and a
// fatal one fails the mission.
TEST(LevelDamage, HitsOnThePlayerDriveTheHealthBarAndFailTheMission) {
    missiontest::MissionWorld w;
    test::GameScenes scenes{w.e};
    {
        // Captures the log while loading, so that a failed load reports its last line.
        ScopedLogCapture log;
        ASSERT_TRUE(w.e.loadScene(2)) << (log.lines().empty() ? "" : log.lines().back());
    }
    w.e.activatePendingScene();
    w.frames(1);
    auto* player = w.e.findWithTag("Player")->getComponent<PlayerCharacter>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->hooks(), nullptr);
    Text* label = w.get<Text>("HUD/HitPoints");
    ASSERT_EQ(player->hitPointsText, label);
    Image* bar = GameManager::instance->HealthBar;
    // The bar and label the code writes to must be the very objects read below.
    ASSERT_EQ(bar, w.get<Image>("HUD/HealthBar"));

    player->hitPoints = 60;
    player->ApplyDamage(10, nullptr, false);
    // Read before any frame runs, so the hit itself moves the bar. It shows 0.56 at 50 hit points,
    // so it is not simply hit points over 100.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.56f);
    w.frames(1);
    EXPECT_EQ(label->text, "50");
    EXPECT_FALSE(w.find("HUD/LevelEnd/FailedScreen")->activeSelf());

    // More than the 50 hit points left, so this hit is fatal.
    player->ApplyDamage(60, nullptr, false);
    w.frames(1);
    EXPECT_FALSE(GameManager::instance->isAlive);
    EXPECT_TRUE(w.find("HUD/LevelEnd/FailedScreen")->activeSelf());
    EXPECT_EQ(w.e.time().timeScale, 0);
}
