// Core Animators running the content's controllers through the animation module, on the
// Animation of their own object.
#include "platform/anim/scene/scene_animation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/scene/animation.hpp"
#include "platform/anim/scene/register.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"

namespace sf {
namespace {

// Whether two rotations are the same turn (either sign of the quaternion).
bool sameTurn(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

class SceneAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimationComponents();
        ASSERT_TRUE(engine.loadSceneFile(SF_SOURCE_DIR "/tests/platform/anim/scene/fixtures/props.json"));
        engine.activatePendingScene();
        // A few frames give each animator time to get its machine and enter its entry state before
        // a test looks at it.
        run(0.1);
    }
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) engine.frame(1.0f / 60);
    }
    // The path must name an object in the fixture scene that carries an Animator; nothing is
    // checked here.
    Animator& animatorOf(const char* path) { return *engine.scene().find(path)->getComponent<Animator>(); }
    std::string stateOf(const char* path) {
        AnimatorMachine* m = animation.machineOf(animatorOf(path));
        // Without a machine the result is a text that matches no state name, so a comparison fails
        // with a readable message instead of a null access.
        return m ? m->currentState() : "(none)";
    }

    Engine engine;
    SceneAnimation animation{engine};
};

TEST_F(SceneAnimatorTest, DoorOpensOnOpenAndClosesOnCloseWithoutOpen) {
    GameObject* leaf = engine.scene().find("Door/Leaf");
    Animator& door = animatorOf("Door");
    const Quat shut = quatFromEuler({0, 0, 0}), open = quatFromEuler({0, 90, 0});
    // "Shut" is the state before any use and "Closed" the one reached after closing. Both show the
    // same leaf rotation, so the state name is what tells them apart.
    EXPECT_EQ(stateOf("Door"), "Shut");
    EXPECT_TRUE(sameTurn(leaf->localRotation, shut));

    door.setBool("Open", true);
    // Half a second is enough to enter "Opened" and start turning, but the full 90 degrees are
    // checked only after another second.
    run(0.5);
    EXPECT_EQ(stateOf("Door"), "Opened");
    EXPECT_FALSE(sameTurn(leaf->localRotation, shut));
    run(1);
    EXPECT_TRUE(sameTurn(leaf->localRotation, open));
    EXPECT_FLOAT_EQ(leaf->localPosition.x, 0.5f);  // only the turn is animated

    door.setBool("Close", true);  // still open while "Open" holds
    run(0.2);
    EXPECT_EQ(stateOf("Door"), "Opened");
    // With "Close" already set, clearing "Open" is what completes the condition for closing.
    door.setBool("Open", false);
    run(1.5);
    EXPECT_EQ(stateOf("Door"), "Closed");
    EXPECT_TRUE(sameTurn(leaf->localRotation, shut));

    door.setBool("Open", true);  // entering again with "Close" left set reopens it
    run(1.5);
    EXPECT_EQ(stateOf("Door"), "Opened");
    EXPECT_TRUE(sameTurn(leaf->localRotation, open));
}

TEST_F(SceneAnimatorTest, ParametersStartTheContentsPulses) {
    struct Case { const char* object; const char* parameter; const char* target; };
    // The third name is the object that the clip moves, which need not be the one with the
    // Animator: "Prop" animates its child "Model".
    for (const Case& c : {Case{"UseButton", "Action", "UseButton"}, Case{"Prop", "Idle", "Prop/Model"}}) {
        GameObject* target = engine.scene().find(c.target);
        const Vec3 scale = target->localScale, position = target->localPosition;
        const Quat rotation = target->localRotation;
        run(0.5);
        // Before the parameter is set the transform must not be touched at all, so these
        // comparisons are exact.
        EXPECT_EQ(target->localScale, scale) << c.object;
        EXPECT_EQ(target->localPosition, position) << c.object;
        animatorOf(c.object).setBool(c.parameter, true);
        run(0.85);
        // The pulse may use any of the three channels, and a change in one of them is enough.
        const bool moved = target->localScale != scale || target->localPosition != position ||
                           !sameTurn(target->localRotation, rotation);
        EXPECT_TRUE(moved) << c.object;
        animatorOf(c.object).setBool(c.parameter, false);
        run(1);
        EXPECT_NEAR(glm::length(target->localScale - scale), 0, 1e-4) << c.object;
    }
}

TEST_F(SceneAnimatorTest, LevelHighlightPulsesOnlyWhileItsAnimatorIsEnabled) {
    GameObject* button = engine.scene().find("LevelButton");
    Animator& highlight = animatorOf("LevelButton");
    // The 0.1 s run during set-up already counts towards the pulse.
    run(0.15);  // 0.25 s into the pulse
    EXPECT_NEAR(button->localScale.x, 1.04f, 1e-3);

    highlight.setEnabled(false);
    run(1.0 / 60);
    // One frame after disabling, the scale is back at exactly 1 instead of staying at the 1.04 it
    // had reached.
    EXPECT_EQ(button->localScale, Vec3(1, 1, 1));
    run(0.5);
    EXPECT_EQ(button->localScale, Vec3(1, 1, 1));

    highlight.setEnabled(true);  // starts over from the entry state
    run(0.25);
    // The same 0.25 s leads to the same scale because the pulse is counted from the moment of
    // enabling, not from where it was interrupted.
    EXPECT_NEAR(button->localScale.x, 1.04f, 1e-3);
}

TEST_F(SceneAnimatorTest, UnknownParameterIsReportedOnceAndMissingControllerOnce) {
    // The capture starts after set-up, so messages from loading the scene are not in the count
    // below.
    ScopedLogCapture log;
    animatorOf("Prop").setBool("Bogus", true);
    auto* stray = engine.createObject("Stray");
    stray->addComponent<Animator>()->controller = "animators/no_such_controller";
    run(0.5);
    // Some 30 frames have run by now, so exactly two lines show that neither message is repeated
    // each frame.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("Animator on 'Prop': controller 'animators/prop' has no parameter 'Bogus'"));
    EXPECT_TRUE(log.contains("Animator on 'Stray': no animator controller 'animators/no_such_controller'"));
    // The unknown parameter has not disturbed the running machine.
    EXPECT_EQ(stateOf("Prop"), "Still");
}

} // namespace
} // namespace sf
