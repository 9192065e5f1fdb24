/*
 * Checks when the instruction menu is up while InstMenu is called and game time passes. A call
 * shows a hidden menu or hides a shown one, and each call starts a sequence of its own. Later
 * calls do not cancel earlier sequences, so the first show's five seconds can end a later show
 * early.
 */
#include <gtest/gtest.h>

#include "mission/objectives_manager.hpp"
#include "mission_world.hpp"

using namespace sf;

namespace {

class InstructionScreen : public ::testing::Test {
protected:
    void SetUp() override {
        menu = w.e.createObject("Instructions");
        menu->setActive(false);
        om = w.e.createObject("Objectives")->addComponent<ObjectivesManager>();
        om->instructionMenu = menu;
        w.frames(1);
    }
    missiontest::MissionWorld w;
    GameObject* menu = nullptr;
    ObjectivesManager* om = nullptr;
};

TEST_F(InstructionScreen, ShowsForFiveSecondsAndASecondPressHidesAtOnce) {
    om->InstMenu();
    EXPECT_TRUE(menu->activeSelf());
    w.seconds(4.9);
    EXPECT_TRUE(menu->activeSelf());
    w.seconds(0.2);
    EXPECT_FALSE(menu->activeSelf());

    om->InstMenu();
    w.seconds(1);
    om->InstMenu(); // within the 5 s: hides now
    EXPECT_FALSE(menu->activeSelf());
    // Reaches 6 s after the second show, when both presses' sequences are over, and neither brings
    // the menu back.
    w.seconds(5);
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(InstructionScreen, OverlappingSequencesEachHideWhenTheirOwnTimeIsUp) {
    om->InstMenu();  // 0 s: show
    w.seconds(1);
    om->InstMenu();  // 1 s: hide
    w.seconds(1);
    om->InstMenu();  // 2 s: show again
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(om->sequenceCount("InstMenu"), 3);
    w.seconds(2.9);
    EXPECT_TRUE(menu->activeSelf());
    w.seconds(0.2); // 5 s: the first sequence ends and hides it, not at 7 s
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(InstructionScreen, AStoppedClockKeepsTheScreenUp) {
    om->InstMenu();
    w.e.time().timeScale = 0;
    w.seconds(10);
    EXPECT_TRUE(menu->activeSelf());
    w.e.time().timeScale = 1;
    // None of the stopped 10 s counted, so the whole wait is still ahead.
    w.seconds(5.1);
    EXPECT_FALSE(menu->activeSelf());
}

} // namespace
