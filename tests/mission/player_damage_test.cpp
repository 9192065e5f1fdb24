#include <gtest/gtest.h>

#include "mission/game_manager.hpp"
#include "mission/player_damage_hooks.hpp"
#include "mission_world.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/player_character.hpp"

using namespace sf;

namespace {

// A player hooked into a small mission: GameManager with its health bar and failed screen,
// and the hit-points label tagged "PlayerHealthTag".
class PlayerDamage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.e.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/player_damage.json"));
        w.e.activatePendingScene();
        w.frames(1);
        gm = GameManager::instance;
        player = w.get<PlayerCharacter>("Player");
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(player, nullptr);
    }
    float fill() { return w.get<Image>("HUD/Health")->fillAmount(); }
    const std::string& label() { return w.get<Text>("HUD/HitPoints")->text; }

    missiontest::MissionWorld w;
    GameManager* gm = nullptr;
    PlayerCharacter* player = nullptr;
};

TEST_F(PlayerDamage, FindsItsLabelAndHooksThePlayer) {
    EXPECT_EQ(player->hitPointsText, w.get<Text>("HUD/HitPoints"));
    EXPECT_EQ(player->hooks(), w.get<PlayerDamageHooks>("Player"));
}

TEST_F(PlayerDamage, EachHitShowsTheHitPointsLessFourAndRecomputesTheAliveFlag) {
    struct Case {
        float hitPoints, damage;
        const char* shownText; // the label right after the hit, before the next refresh
        float fill;
        bool alive;
        float left;
    };
    const Case cases[] = {
        {9, 1, "5", 0.05f, false, 8},        // shown 5 is not above 5: any hit fails
        {10, 5, "6", 0.06f, true, 5},        // survives with 5
        {20, 30, "16", 0.16f, false, -10},   // alive at the start, failed by the end step
        {200, 10, "196", 1, true, 190},      // a shield pack keeps the bar full
        {103.5f, 1, "100", 1, true, 102.5f}, // 99.5 goes to the even 100
        {103, 1, "99", 0.99f, true, 102},
        {97.5f, 1, "94", 0.94f, true, 96.5f}, // 93.5 -> 94
        {96.5f, 1, "92", 0.92f, true, 95.5f}, // 92.5 -> 92
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hitPoints << " hit for " << c.damage);
        gm->isAlive = true;
        player->hitPoints = c.hitPoints;
        player->ApplyDamage(c.damage, w.find("Enemy"), false);
        EXPECT_EQ(label(), c.shownText);
        EXPECT_FLOAT_EQ(fill(), c.fill);
        EXPECT_EQ(gm->isAlive, c.alive);
        EXPECT_FLOAT_EQ(player->hitPoints, c.left);
    }
}

TEST_F(PlayerDamage, AFatalHitFailsTheMissionOnTheNextFrame) {
    player->hitPoints = 20;
    player->ApplyDamage(30, nullptr, true);
    w.frames(1);
    EXPECT_TRUE(w.find("HUD/Failed")->activeSelf());
    EXPECT_EQ(w.e.time().timeScale, 0);
    EXPECT_EQ(label(), "-10");
}

TEST_F(PlayerDamage, AHitOnADeadPlayerRunsTheStartStepAlone) {
    player->hitPoints = 0.5f;
    gm->isAlive = true;
    player->ApplyDamage(50, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 0.5f); // the kit leaves at once
    EXPECT_EQ(label(), "-4");                 // -3.5 goes to the even -4
    EXPECT_FLOAT_EQ(fill(), 0);
    EXPECT_FALSE(gm->isAlive);
}

TEST_F(PlayerDamage, TheLabelShowsWholeHitPointsEveryFrameAndNothingAtZero) {
    const std::pair<float, const char*> cases[] = {
        {0, ""}, {-10, "-10"}, {57.6f, "58"}, {0.4f, ""}, {-0.4f, ""}, {140, "140"}, {-2.5f, "-3"}};
    for (auto [hitPoints, text] : cases) {
        SCOPED_TRACE(hitPoints);
        EXPECT_EQ(PlayerDamageHooks::formatHitPoints(hitPoints), text);
    }
    player->hitPoints = -10;
    w.frames(1);
    EXPECT_EQ(label(), "-10");
    player->hitPoints = 0;
    w.frames(1);
    EXPECT_EQ(label(), "");
}

// Without a GameManager instance the hooks leave the hit to the kit.
TEST(PlayerDamageAlone, WithoutMissionStateTheKitsDamageRunsAlone) {
    missiontest::MissionWorld w;
    GameManager::instance = nullptr;
    GameObject* labelObj = w.e.createObject("HitPoints");
    labelObj->tag = "PlayerHealthTag";
    Text* text = labelObj->addComponent<Text>();
    GameObject* p = w.e.createObject("Player");
    auto* player = p->addComponent<PlayerCharacter>();
    p->addComponent<PlayerDamageHooks>();
    w.frames(1);
    ASSERT_NE(player->hooks(), nullptr);
    player->hitPoints = 9;
    player->ApplyDamage(1, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 8);
    EXPECT_EQ(text->text, "100"); // the start step did not write "5"
    w.frames(1);
    EXPECT_EQ(text->text, "8"); // the game's label still formats
}

} // namespace
