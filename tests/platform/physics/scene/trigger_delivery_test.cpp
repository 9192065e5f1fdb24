// Trigger events reach the components of both objects, exactly to the step, however a collider
// leaves the volume.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/physics/scene/scene_physics_fixture.hpp"

namespace sf::test {
namespace {

using Lines = std::vector<std::string>;

// Touching faces count as inside: the enter comes at x = -1 and x = 1 is still a stay. The step
// that enters reports no stay, and the leave comes on the first step outside. In each step the
// trigger's side is called before the other one.
TEST_F(ScenePhysicsTest, KinematicPlayerPassingThroughATrigger) {
    load("trigger_zone.json");
    GameObject& player = object("Player");
    Lines seen;
    // x per step: -3, -2, -1 (touching), 0, 1 (touching), 2, 3.
    for (int i = 0; i < 7; ++i) {
        player.localPosition.x = -3.0f + static_cast<float>(i);
        frames(1);
        // Calling heard() empties the journal, so each line gets the number of the step that wrote
        // it.
        for (auto& line : heard()) seen.push_back(std::to_string(i) + ": " + line);
    }
    EXPECT_EQ(seen, (Lines{"2: zone enter Player", "2: player enter Zone", "3: zone stay Player",
                           "3: player stay Zone", "4: zone stay Player", "4: player stay Zone",
                           "5: zone exit Player", "5: player exit Zone"}));
}

// One way to end an overlap, with the exact lines expected from the frame that follows it.
struct LeaveCase {
    const char* name;
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(Engine&, GameObject& zone, GameObject& player)> act;
    Lines nextFrame; // what the frame after the action hears
};

class WaysOut : public ScenePhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(WaysOut, EveryWayOutOfTheVolumeIsALeave) {
    load("trigger_zone.json");
    GameObject& player = object("Player");
    GameObject& zone = object("Zone");
    player.localPosition.x = 0;
    frames(2);
    // Two frames with two lines each: the enter pair and the stay pair. The call also drains the
    // journal, so the next check sees only what the action caused.
    ASSERT_EQ(heard().size(), 4u);
    GetParam().act(engine, zone, player);
    frames(1);
    EXPECT_EQ(heard(), GetParam().nextFrame);
    // A leave is reported once; further frames must not repeat it or bring back a stay.
    frames(3);
    EXPECT_EQ(heard(), Lines{}) << "nothing after the leave";
}

// A line is missing where its listener no longer takes calls. The hidden player hears nothing, and
// the destroyed one not even the stay of its last frame, though the zone still reports it inside.
INSTANTIATE_TEST_SUITE_P(
    ScenePhysics, WaysOut,
    ::testing::Values(
        // The player's other components still run, so they hear the mirror call.
        LeaveCase{"ColliderDisabled",
                  [](Engine&, GameObject&, GameObject& p) { p.getComponent<BoxCollider>()->setEnabled(false); },
                  {"zone exit Player", "player exit Zone"}},
        LeaveCase{"PlayerHidden", [](Engine&, GameObject&, GameObject& p) { p.setActive(false); },
                  {"zone exit Player"}},
        // Destruction happens at the end of the frame: that frame's step still sees it inside.
        LeaveCase{"PlayerDestroyed", [](Engine& e, GameObject&, GameObject& p) { e.destroy(&p); },
                  {"zone stay Player", "zone exit Player"}},
        LeaveCase{"TriggerDestroyed", [](Engine& e, GameObject& z, GameObject&) { e.destroy(&z); },
                  {"player stay Zone", "player exit Zone"}},
        LeaveCase{"TriggerSwitchedSolid",
                  [](Engine&, GameObject& z, GameObject&) { z.getComponent<BoxCollider>()->setTrigger(false); },
                  {"zone exit Player", "player exit Zone"}},
        // Taken out, then destroyed before the next step (the clock is stopped): the leave
        // comes while the collider still exists.
        LeaveCase{"DisabledThenDestroyed",
                  [](Engine& e, GameObject&, GameObject& p) {
                      // The order matters: disabling ends the overlap while the object still
                      // exists, and destroying it afterwards must not swallow the leave that is
                      // still owed.
                      p.getComponent<BoxCollider>()->setEnabled(false);
                      e.destroy(&p);
                      e.time().timeScale = 0;
                  },
                  {"zone exit Player"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenePhysicsTest, SwitchingOnATriggerAroundABodyIsAnEnter) {
    load("switched_off_trigger.json");
    frames(2);
    // The body already stands in the volume, but a disabled trigger reports nothing.
    EXPECT_EQ(heard(), Lines{});
    // Nothing moves here, so the enter comes from the switch alone. The first frame gives the
    // enter pair, the second the stay pair.
    component<BoxCollider>("Climb").setEnabled(true);
    frames(2);
    EXPECT_EQ(heard(), (Lines{"climb enter Player", "player enter Climb", "climb stay Player", "player stay Climb"}));
}

TEST_F(ScenePhysicsTest, NoEventsWhileTheClockIsStopped) {
    load("trigger_zone.json");
    GameObject& player = object("Player");
    player.localPosition.x = 0;
    frames(1);
    // Throws away the enter lines, so that the later checks start from an empty journal.
    heard();
    engine.time().timeScale = 0;
    frames(3);
    // Leaves the volume while no steps run. The overlap is compared again only at the first step
    // after the clock restarts, which then reports one leave.
    player.localPosition.x = 5;
    frames(3);
    EXPECT_EQ(heard(), Lines{});
    engine.time().timeScale = 1;
    frames(1);
    EXPECT_EQ(heard(), (Lines{"zone exit Player", "player exit Zone"}));
}

TEST_F(ScenePhysicsTest, ASceneSwitchTakesTheOldWorldAwayQuietly) {
    load("trigger_zone.json");
    // Puts the player inside, so the old scene is dropped with an overlap still open; no exit may
    // come from it.
    object("Player").localPosition.x = 0;
    frames(2);
    heard();
    load("queries.json");
    frames(2);
    EXPECT_EQ(heard(), Lines{}) << "the old scene's components are gone with it";
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(engine, {0, 0, -3}, kForward, 10, hit));
    EXPECT_EQ(hit.gameObject()->name, "Zone");
    // Both scenes have an object named Zone, so the name alone would not tell them apart; the
    // address does.
    EXPECT_EQ(hit.gameObject(), &object("Zone")) << "the new scene's zone, not the old one";
}

} // namespace
} // namespace sf::test
