/*
 * Drives the mission's state component through a small scripted scene and checks what a player
 * would notice: the hold that plants the bomb, the prompts, the end of the mission in success or
 * death, and the HUD for the held weapon. The fixture tests set flags on the manager or enter a
 * trigger, run frames, then read the HUD and the engine's clock. Changes show only after frames
 * have run, so the order of setting, stepping and checking matters. The last two tests build bare
 * worlds to look at creation and replacement alone.
 */
#include <gtest/gtest.h>

#include "mission/game_manager.hpp"
#include "mission/remove_body.hpp"
#include "mission_world.hpp"
#include "platform/core/log.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

using MissionState = missiontest::MissionScene;

// The bar fills by a fifth each second, so 3 s give 0.6, and it drains at the same pace, so one
// second released leaves 0.4.
TEST_F(MissionState, HoldingUseFillsInFiveSecondsAndReleasedProgressDrains) {
    gm->isCollected = true;
    inside("BombSite");
    useHeld(true);
    w.seconds(3);
    EXPECT_NEAR(fill(), 0.6f, 0.01f);
    EXPECT_FLOAT_EQ(timer(), 0.2f);
    EXPECT_TRUE(w.get<Image>("HUD/Fill")->enabled());
    EXPECT_TRUE(prompt().enabled());
    EXPECT_EQ(prompt().text, "Hold Use Button to Plant the Bomb");
    EXPECT_FALSE(w.find("BombSite/Bomb")->activeSelf());

    useHeld(false);
    w.seconds(1);
    EXPECT_NEAR(fill(), 0.4f, 0.01f);

    // The hold resumes from 0.4: 3 more seconds, not 5.
    useHeld(true);
    // From 0.4, 2.9 s more reach 0.98, just short of full, and the next 0.2 s cross 1.0. The two
    // checks bracket the moment without depending on the exact frame.
    w.seconds(2.9);
    EXPECT_FALSE(gm->isPlanted);
    w.seconds(0.2);
    EXPECT_TRUE(gm->isPlanted);
    EXPECT_FLOAT_EQ(fill(), 1.0f);
    // The completing step hides the prompt, quiets the use button and shows the bomb.
    EXPECT_FALSE(w.get<Image>("HUD/Fill")->enabled());
    EXPECT_FALSE(prompt().enabled());
    EXPECT_FALSE(action());
    EXPECT_TRUE(w.find("BombSite/Bomb")->activeSelf());
}

TEST_F(MissionState, NothingDrainsBeforeTheFirstHoldAndTheHackPointSaysHack) {
    gm->isCollected = true;
    // Set by hand with no hold before it, so any drain would show as a value below 0.5.
    w.get<Image>("HUD/Fill")->setFillAmount(0.5f);
    inside("HackPoint");
    w.seconds(1);
    EXPECT_FLOAT_EQ(fill(), 0.5f);
    EXPECT_FLOAT_EQ(timer(), 0.0f);
    EXPECT_EQ(prompt().text, "Hold Use Button to Hack the System");
    EXPECT_TRUE(action());
}

// The item is still uncollected here, so holding use inside the site must leave the bar empty and
// the prompt hidden although the button lights.
TEST_F(MissionState, EnteringTheSiteBeforeCollectingOffersTheButtonOnly) {
    inside("BombSite");
    useHeld(true);
    w.seconds(1);
    EXPECT_TRUE(action());
    EXPECT_FALSE(prompt().enabled());
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    EXPECT_FALSE(w.get<Image>("HUD/Fill")->enabled());
}

TEST_F(MissionState, LeavingTheSiteStartsTheHoldAgainFromEmpty) {
    gm->isCollected = true;
    inside("BombSite");
    useHeld(true);
    w.seconds(3);
    inside("BombSite", false);
    // Two frames of draining would take less than 0.01 off the 0.6, so a bar at zero means that
    // leaving resets it.
    w.frames(2);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    EXPECT_FALSE(prompt().enabled());
    EXPECT_FALSE(action());

    inside("BombSite");
    // Use is still held on the way back in. Had the 0.6 been kept, the bomb would be planted after
    // 2 s, well before 4.9.
    w.seconds(4.9);
    EXPECT_FALSE(gm->isPlanted);
    w.seconds(0.2);
    EXPECT_TRUE(gm->isPlanted);
}

TEST_F(MissionState, CompletesOnceTwoSecondsAfterBothObjectivesAndStopsTheClock) {
    gm->isPlanted = true; // a level whose scene starts with the site done
    inside("Item");
    w.frames(2);
    EXPECT_TRUE(action());
    EXPECT_EQ(prompt().text, "Press Use Button to Collect");
    EXPECT_TRUE(w.find("Extraction")->activeSelf() == false); // hidden until both objectives are met

    useHeld(true);
    while (!gm->isCollected && w.e.time().frameCount < 100) w.frames(1);
    useHeld(false);
    ASSERT_TRUE(gm->isCollected);
    // The loop above stops on the very frame that collected the item, so this is the start of the
    // two-second wait.
    const double scheduledAt = w.e.time().time; // this frame's update saw both objectives
    EXPECT_FALSE(prompt().enabled());
    EXPECT_FALSE(action());

    w.seconds(1);
    EXPECT_EQ(gm->sequenceCount(""), 1); // scheduled once, not every frame
    EXPECT_EQ(w.find("Item"), nullptr);  // the item's trigger went with the item
    while (!gm->isMissionComplete && w.e.time().frameCount < 400) w.frames(1);
    ASSERT_TRUE(gm->isMissionComplete);
    const double completedAt = w.e.time().time;
    EXPECT_GE(completedAt - scheduledAt, 2.0 - 1e-6);
    // The wait ends on the first frame at or past 2 s, so it may overrun by less than one frame.
    // The 1e-6 above allows for rounding in the summed frame times.
    EXPECT_LT(completedAt - scheduledAt, 2.0 + 1 / 60.0);

    w.frames(1);
    EXPECT_EQ(w.e.time().timeScale, 0.0f);
    EXPECT_TRUE(w.find("HUD/Complete")->activeSelf());
    const double stoppedAt = w.e.time().time;
    // Frames go on running, but with a time scale of 0 game time stands still.
    w.seconds(3);
    EXPECT_EQ(w.e.time().time, stoppedAt);
    EXPECT_EQ(gm->sequenceCount(""), 0);
}

TEST_F(MissionState, DeathStopsTheClockAndDeletesEveryShieldPackWhileDead) {
    EXPECT_FALSE(w.find("HUD/Failed")->activeSelf());
    EXPECT_FALSE(w.find("HUD/Complete")->activeSelf());
    w.store.setInt("healthPack1", 1);
    w.store.setInt("healthPack3", 3);
    w.store.setInt("cash", 500);
    gm->isAlive = false;
    w.frames(1);
    EXPECT_EQ(w.e.time().timeScale, 0.0f);
    EXPECT_TRUE(w.find("HUD/Failed")->activeSelf());
    EXPECT_FALSE(w.store.hasKey("healthPack1"));
    EXPECT_FALSE(w.store.hasKey("healthPack3"));
    EXPECT_EQ(w.store.getInt("cash", 0), 500);
    // A pack stored after death is gone a frame later too, so the deletion is repeated while dead
    // and not done once. Other keys, such as the cash, stay.
    w.store.setInt("healthPack2", 2);
    w.frames(1);
    EXPECT_FALSE(w.store.hasKey("healthPack2"));
}

TEST_F(MissionState, DyingDuringTheExtractionWaitNeverCompletes) {
    gm->isCollected = gm->isPlanted = true;
    w.frames(1);
    gm->isAlive = false;
    w.seconds(5);
    EXPECT_FALSE(gm->isMissionComplete);
    // The wait was scheduled in the first frame, and death then stopped the clock it runs on. It
    // is still pending after 5 s of frames.
    EXPECT_EQ(gm->sequenceCount(""), 1);
}

TEST_F(MissionState, HudFollowsTheHeldWeapon) {
    auto* gun = w.get<WeaponBehavior>("Player/Gun");
    auto* icon = w.get<Image>("HUD/Icon");
    EXPECT_EQ(w.get<Text>("HUD/Ammo")->text, "12 / 48");
    EXPECT_EQ(icon->sprite->name, "icons/weapon3");
    EXPECT_FALSE(w.find("HUD/Empty")->activeSelf());

    // Five sprites: indices beyond them, beyond 9 or below 0 keep the previous icon.
    struct Case { int index; const char* expected; } cases[] = {
        {1, "icons/weapon1"}, {7, "icons/weapon1"}, {4, "icons/weapon4"}, {10, "icons/weapon4"},
        {-1, "icons/weapon4"}, {0, "icons/weapon0"}};
    // The cases share one scene and depend on their order: 7 expects weapon1 left by the case
    // before it, and 10 and -1 expect weapon4 left by index 4.
    for (auto c : cases) {
        gun->currentWeaponIndex = c.index;
        w.frames(1);
        EXPECT_EQ(icon->sprite->name, c.expected) << "index " << c.index;
    }

    // An empty magazine warns even with reserve rounds left.
    gun->bulletsLeft = 0;
    w.frames(1);
    EXPECT_TRUE(w.find("HUD/Empty")->activeSelf());
    EXPECT_EQ(w.get<Text>("HUD/Ammo")->text, "0 / 48");

    // No held weapon: the weapon's steps are skipped, the rest of the frame still runs.
    w.find("Player/Gun")->setActive(false);
    // With 30 rounds loaded, a HUD still reading "0 / 48" proves that the ammo step was skipped.
    gun->bulletsLeft = 30;
    RemoveBody::isDie = true;
    w.frames(1);
    EXPECT_EQ(gm->wb, nullptr);
    EXPECT_EQ(w.get<Text>("HUD/Ammo")->text, "0 / 48");
    EXPECT_TRUE(w.find("HUD/Empty")->activeSelf());
    EXPECT_TRUE(w.find("HUD/Kill")->activeSelf());
    // The flag is static and outlives the scene, so it must be cleared before the next test.
    RemoveBody::isDie = false;
    w.frames(1);
    EXPECT_FALSE(w.find("HUD/Kill")->activeSelf());
}

TEST(MissionStateCreation, SoundSettingSetsTheMasterVolume) {
    struct Case { bool stored; int value; float volume; } cases[] = {
        {false, 0, 1}, {true, 1, 1}, {true, 0, 1}, {true, 7, 1}, {true, -1, 0}};
    for (auto c : cases) {
        missiontest::MissionWorld w;
        if (c.stored) w.store.setInt("sound", c.value);
        // Starts at neither 0 nor 1, so both outcomes have to be written by the manager. Adding
        // the component is enough; no frame is run.
        w.e.listenerVolume = 0.5f;
        w.e.createObject("GM")->addComponent<GameManager>();
        EXPECT_EQ(w.e.listenerVolume, c.volume) << "sound " << c.value;
    }
}

TEST(MissionStateCreation, NewerStateReplacesTheInstanceWhichGoesWithItsObject) {
    missiontest::MissionWorld w;
    auto* first = w.e.createObject("A")->addComponent<GameManager>();
    EXPECT_EQ(GameManager::instance, first);
    auto* second = w.e.createObject("B")->addComponent<GameManager>();
    EXPECT_EQ(GameManager::instance, second);
    // When the current one goes with its object, nothing is left pointing at it.
    auto* third = w.e.createObject("C")->addComponent<GameManager>();
    w.e.destroy(&third->gameObject());
    w.frames(1);
    // The two older managers still exist, yet the instance is not handed back to either of them.
    EXPECT_EQ(GameManager::instance, nullptr);
    w.e.destroy(&first->gameObject());
    w.frames(1);
    EXPECT_EQ(GameManager::instance, nullptr);
    ScopedLogCapture log;
    // The second manager still answers operations called by name, though it is no longer the
    // instance.
    callOperation(*second, "testing", nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Calling"});
    // Without a player input in the scene the hold does nothing.
    auto* fill = w.e.createObject("Fill")->addComponent<Image>();
    fill->setFillAmount(0.5f);
    second->ActionfillAmount = fill;
    w.frames(1);
    w.e.input().setButton(inputs::use, true);
    w.frames(2);
    second->PutBomb();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
}

} // namespace
