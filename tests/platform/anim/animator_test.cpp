/*
 * Controllers are parsed from inline JSON and run by an AnimatorMachine on top of a real
 * AnimationPlayer. Setting a parameter only stores it; the machine looks at its transitions in
 * update and then starts the clip of the state it enters. Clip time and fades move only when the
 * player is advanced, and exit times are measured on that time. The door tests therefore
 * interleave setBool, update and advance, and may call update with 0 seconds.
 */
#include "platform/anim/animation_player.hpp"
#include "platform/anim/animator_machine.hpp"
#include "platform/anim/clip_loader.hpp"
#include "platform/core/log.hpp"
#include "tests/platform/anim/anim_test_clips.hpp"

#include <gtest/gtest.h>

namespace sf {
namespace {

// A door in the shape the level's doors use: leaving sets "Close" true and then
// "Open" false; entering again sets "Open" while "Close" is still true.
const char* kDoor = R"({
  "parameters": {"Open": false, "Close": false},
  "entry": "Closed",
  "states": [
    {"name": "Closed", "clip": "Shut",
     "transitions": [{"to": "Opened", "when": {"Open": true}, "fade": 0.2}]},
    {"name": "Opened", "clip": "Swing",
     "transitions": [{"to": "Closing", "when": {"Close": true, "Open": false}, "exitTime": 1}]},
    {"name": "Closing", "clip": "SwingBack",
     "transitions": [{"to": "Opened", "when": {"Open": true}}]}]})";

// The machine holds a plain pointer to the player, so the player is declared first and is
// destroyed last.
struct DoorFixture : ::testing::Test {
    AnimationPlayer player;
    std::unique_ptr<AnimatorMachine> door;
    void SetUp() override {
        player.addClip("Shut", test::holdClip(0));
        // Clamp-forever keeps the clip playing past its end, so its normalized time can reach the
        // exit time of 1 and stay beyond it. A once clip would stop and go back to 0 there.
        player.addClip("Swing", test::rampClip(0, 90, 1, WrapMode::ClampForever));
        player.addClip("SwingBack", test::rampClip(90, 0, 1, WrapMode::ClampForever));
        auto c = std::make_shared<AnimatorController>(AnimatorController::parse(kDoor, "doors/door.json"));
        // The clips must be in the player by now: the machine enters its entry state on
        // construction and plays "Shut" before any update.
        door = std::make_unique<AnimatorMachine>(c, &player);
    }
};

TEST_F(DoorFixture, OpensAndClosesOnItsParameters) {
    EXPECT_EQ(door->currentState(), "Closed");
    EXPECT_TRUE(player.isPlaying("Shut"));
    door->update(0.1f);
    EXPECT_EQ(door->currentState(), "Closed");

    door->setBool("Open", true);
    door->update(0.1f);
    EXPECT_EQ(door->currentState(), "Opened");
    EXPECT_TRUE(player.isPlaying("Swing"));
    player.advance(0.1f);
    // The fade lasts 0.2 s and the player has moved 0.1 s, hence half the weight. The 0.1 s given
    // to update did not count towards it.
    EXPECT_NEAR(player.state("Swing")->weight(), 0.5f, 1e-5) << "entered with the transition's fade";

    // Leaving: the swing must finish (exit time 1) before the door closes.
    door->setBool("Close", true);
    door->setBool("Open", false);
    // Both conditions hold now, but the swing is only 0.1 s into its 1 s, so the exit time keeps
    // the door in "Opened".
    door->update(0);
    EXPECT_EQ(door->currentState(), "Opened");
    player.advance(1.0f);
    door->update(0);
    EXPECT_EQ(door->currentState(), "Closing");

    // Coming back while "Close" is still true reopens.
    door->setBool("Open", true);
    // This transition has no exit time and asks only for "Open", so it fires at once, in the
    // middle of the closing clip.
    door->update(0);
    EXPECT_EQ(door->currentState(), "Opened");
}

TEST_F(DoorFixture, DisabledAnimatorHoldsItsState) {
    door->setEnabled(false);
    // The value is stored although the animator is disabled, and the first update after enabling
    // acts on it.
    door->setBool("Open", true);
    door->update(0.1f);
    EXPECT_EQ(door->currentState(), "Closed");
    door->setEnabled(true);
    door->update(0.1f);
    EXPECT_EQ(door->currentState(), "Opened");
}

TEST_F(DoorFixture, UnknownParameterIsRefusedAndLogged) {
    ScopedLogCapture capture;
    // A refused name is not created on the side: reading it afterwards still gives false.
    EXPECT_FALSE(door->setBool("Idle", true));
    EXPECT_TRUE(capture.contains("AnimatorMachine: parameter 'Idle' does not exist"));
    EXPECT_FALSE(door->getBool("Idle"));
}

// "Normal" has no clip, which a state may do; the player is only needed once "Pulse" is entered.
TEST(AnimatorMachine, ButtonPulsesWhileActionIsSetAndTakesOneStepPerUpdate) {
    const char* text = R"({
      "parameters": {"Action": false},
      "states": [
        {"name": "Normal", "transitions": [{"to": "Pulse", "when": {"Action": true}}]},
        {"name": "Pulse", "clip": "Glow",
         "transitions": [{"to": "Normal", "when": {"Action": false}}]}]})";
    AnimationPlayer player;
    player.addClip("Glow", test::rampClip(1, 1.2f, 0.5f, WrapMode::PingPong));
    AnimatorMachine button(std::make_shared<AnimatorController>(AnimatorController::parse(text, "ui/usebtn.json")), &player);
    EXPECT_EQ(button.currentState(), "Normal") << "the first state is the entry by default";
    button.setBool("Action", true);
    // Set and cleared between two updates, the parameter leaves no trace, because a transition
    // sees only the value at the time of update. Code that wants the pulse must hold the value
    // across an update.
    button.setBool("Action", false);
    button.update(0.1f);
    EXPECT_EQ(button.currentState(), "Normal");
    button.setBool("Action", true);
    button.update(0.1f);
    EXPECT_EQ(button.currentState(), "Pulse");
    EXPECT_TRUE(player.isPlaying("Glow"));
    button.setBool("Action", false);
    button.update(0.1f);
    EXPECT_EQ(button.currentState(), "Normal");
}

TEST(AnimatorController, MalformedControllersNameTheFault) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"states": []})", "non-empty \"states\""},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B"}]}]})", "unknown state 'B'"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "when": {"Open": true}}]}]})",
         "unknown parameter 'Open'"},
        {R"({"parameters": {"Open": 1}, "states": [{"name": "A"}]})", "parameter 'Open' must be true or false"},
        {R"({"entry": "Z", "states": [{"name": "A"}]})", "entry state 'Z'"},
    };
    for (const auto& [text, mentions] : cases) {
        ScopedLogCapture capture;
        try {
            AnimatorController::parse(text, "anim/door.json");
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ClipFormatError& e) {
            const std::string msg = e.what();
            // A search from the end limited to position 0 can only match at the start, so the
            // message must begin with the file name.
            EXPECT_EQ(msg.rfind("anim/door.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(mentions), std::string::npos) << msg;
        }
    }
}

} // namespace
} // namespace sf
