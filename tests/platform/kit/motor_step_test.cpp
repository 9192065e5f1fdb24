// The movement rules without a world: one step per case, from a state and an input, checked
// against the displacement and state it must give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/kit/motor_step.hpp"

using namespace sf;

namespace {

// Checks the movement step as a function of state, input, settings and time that returns a
// displacement and a new state. Small builders make the starting states and inputs, a table checks
// single steps, and two longer tests feed each returned state into the next step to follow a
// crouch, a fall and a whole jump. Whether the player touches the ground comes in with the input,
// so the tests play the part of the world.
struct StepCase {
    std::string name;
    MotorState before;
    MotorInput input;
    float dt;
    Vec3 displacement;
    // Vertical speed at the end of the step. It is not displacement over time: from rest, 0.1 s of
    // gravity ends at -2 m/s but moves only 0.1 m down, the average of 0 and -2.
    float velocityY;
    bool grounded, jumping, crouched, sprinting;
};

MotorState standing() {
    MotorState s;
    s.grounded = true;
    return s;
}
// Sets the height along with the flag, so a case starts from a finished crouch and not from one
// still easing down.
MotorState crouching() {
    MotorState s = standing();
    s.crouched = true;
    s.height = 1.0f;
    return s;
}
// Up is positive, so a positive vy gives a rising state, as the ceiling case uses.
MotorState falling(float vy) {
    MotorState s;
    s.velocity.y = vy;
    return s;
}
// In move, x is sideways and y is forward. The grounded flag here is the contact reported for this
// step, separate from the one remembered in MotorState.
MotorInput onGround(Vec2 move, bool sprint = false, bool jump = false) {
    MotorInput in;
    in.move = move;
    in.sprintHold = sprint;
    in.jumpPress = jump;
    in.grounded = true;
    return in;
}
MotorInput inAir(Vec2 move, bool sprint = false, bool jump = false) {
    MotorInput in = onGround(move, sprint, jump);
    in.grounded = false;
    return in;
}

// Defaults: walk 4, sprint 7, crouch 2 m/s, jump 1 m, gravity 20; steps of 0.1 s.
const float kJump = std::sqrt(2.0f * 20.0f * 1.0f);
// One walking step of 0.4 m split evenly over two axes, about 0.283 m on each.
const float kDiag = 0.4f / std::sqrt(2.0f);

TEST(MotorStep, RulesOfOneStep) {
    MotorInput facingX = onGround({0, 1});
    facingX.forward = {1, 0, 0};
    // Forward along +x puts right along -z, the default axes turned a quarter to the right; a
    // forward push must then move the player 0.4 m in x.
    facingX.right = {0, 0, -1};
    MotorInput ceiling = inAir({0, 0});
    ceiling.hitCeiling = true;
    MotorInput crouchPress = onGround({0, 0});
    crouchPress.crouchPress = true;
    // Copied after the press is set, so this input asks to stand up and is refused only for lack
    // of room.
    MotorInput crouchBlocked = crouchPress;
    crouchBlocked.roomToStand = false;
    MotorState fast = falling(-15);

    // A jump leaves at kJump, about 6.32 m/s, and loses 2 m/s in the step, so it rises by the
    // average, (kJump - 1) * 0.1 m. A stick shorter than full length is not stretched: (0.5, 0.8)
    // at sprint gives 0.35 and 0.56 m. A jump pressed while crouched is spent on standing up and
    // moves nothing.
    const StepCase cases[] = {
        {"walk forward", standing(), onGround({0, 1}), 0.1f, {0, 0, 0.4f}, 0, true, false, false, false},
        {"walk back", standing(), onGround({0, -1}), 0.1f, {0, 0, -0.4f}, 0, true, false, false, false},
        {"diagonal is no faster", standing(), onGround({1, 1}), 0.1f, {kDiag, 0, kDiag}, 0, true, false, false, false},
        {"walk follows the facing", standing(), facingX, 0.1f, {0.4f, 0, 0}, 0, true, false, false, false},
        {"stick released stops", standing(), onGround({0, 0}), 0.1f, {0, 0, 0}, 0, true, false, false, false},
        {"sprint forward", standing(), onGround({0, 1}, true), 0.1f, {0, 0, 0.7f}, 0, true, false, false, true},
        {"sprint mostly forward", standing(), onGround({0.5f, 0.8f}, true), 0.1f, {0.35f, 0, 0.56f}, 0, true, false, false, true},
        {"no sprint strafing", standing(), onGround({1, 0}, true), 0.1f, {0.4f, 0, 0}, 0, true, false, false, false},
        {"no sprint backwards", standing(), onGround({0, -1}, true), 0.1f, {0, 0, -0.4f}, 0, true, false, false, false},
        {"no sprint in the air", falling(0), inAir({0, 1}, true), 0.1f, {0, -0.1f, 0.075f}, -2, false, false, false, false},
        {"crouched walk", crouching(), onGround({0, 1}), 0.1f, {0, 0, 0.2f}, 0, true, false, true, false},
        {"no sprint crouched", crouching(), onGround({0, 1}, true), 0.1f, {0, 0, 0.2f}, 0, true, false, true, false},
        {"crouch button crouches", standing(), crouchPress, 0.1f, {0, 0, 0}, 0, true, false, true, false},
        {"crouch button stands up", crouching(), crouchPress, 0.1f, {0, 0, 0}, 0, true, false, false, false},
        {"no standing up under a ceiling", crouching(), crouchBlocked, 0.1f, {0, 0, 0}, 0, true, false, true, false},
        {"jump from the ground", standing(), onGround({0, 0}, false, true), 0.1f, {0, (kJump - 1) * 0.1f, 0}, kJump - 2, false, true, false, false},
        {"no jump in the air", falling(0), inAir({0, 0}, false, true), 0.1f, {0, -0.1f, 0}, -2, false, false, false, false},
        {"jump while crouched stands up", crouching(), onGround({0, 0}, false, true), 0.1f, {0, 0, 0}, 0, true, false, false, false},
        {"gravity accumulates", falling(-2), inAir({0, 0}), 0.1f, {0, -0.3f, 0}, -4, false, false, false, false},
        {"landing ends the fall", fast, onGround({0, 0}), 0.1f, {0, 0, 0}, 0, true, false, false, false},
        {"ceiling ends the rise", falling(3), ceiling, 0.1f, {0, -0.1f, 0}, -2, false, false, false, false},
        {"no motion at dt 0", falling(-5), inAir({0, 1}, true, true), 0, {0, 0, 0}, -5, false, false, false, false},
    };
    const MotorSettings settings;
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MotorStep r = step(c.before, c.input, settings, c.dt);
        EXPECT_NEAR(r.displacement.x, c.displacement.x, 1e-4f);
        EXPECT_NEAR(r.displacement.y, c.displacement.y, 1e-4f);
        EXPECT_NEAR(r.displacement.z, c.displacement.z, 1e-4f);
        EXPECT_NEAR(r.state.velocity.y, c.velocityY, 1e-4f);
        EXPECT_EQ(r.state.grounded, c.grounded);
        EXPECT_EQ(r.state.jumping, c.jumping);
        EXPECT_EQ(r.state.crouched, c.crouched);
        EXPECT_EQ(r.state.sprinting, c.sprinting);
    }
}

TEST(MotorStep, CrouchHeightEasesAndFallIsMeasured) {
    const MotorSettings settings;
    MotorInput press = onGround({0, 0});
    press.crouchPress = true;
    // 0.8 m of height change over 0.25 s: 0.32 m in 0.1 s.
    MotorState s = step(standing(), press, settings, 0.1f).state;
    EXPECT_NEAR(s.height, 1.48f, 1e-4f);
    // The remaining 0.48 m needs two more steps; the other three show that the height stops at its
    // limit. The button is no longer pressed, so the crouch also has to hold by itself.
    for (int i = 0; i < 5; ++i) s = step(s, onGround({0, 0}), settings, 0.1f).state;
    EXPECT_FLOAT_EQ(s.height, settings.crouchHeight);

    MotorState air = falling(0);
    for (int i = 0; i < 3; ++i) air = step(air, inAir({0, 0}), settings, 0.1f).state;
    // Speeds run 0, -2, -4, -6 m/s, so the averages of 1, 3 and 5 m/s cover 0.9 m in three steps.
    // The next step on the ground clears the distance.
    EXPECT_NEAR(air.fallingDistance, 0.1f + 0.3f + 0.5f, 1e-4f);
    EXPECT_EQ(step(air, onGround({0, 0}), settings, 0.1f).state.fallingDistance, 0);
}

TEST(MotorStep, AJumpRisesToItsHeightAndComesDown) {
    // A flat floor at y = 0 stands in for the world.
    const MotorSettings settings;
    MotorState s = standing();
    float y = 0, top = 0;
    int frames = 0;
    MotorInput in = onGround({0, 0}, false, true);
    // The cap of 200 frames, over 3 s, ends the loop even if the player never lands; the time
    // check below then fails.
    for (; frames < 200; ++frames) {
        const MotorStep r = step(s, in, settings, 1.0f / 60);
        s = r.state;
        y = std::max(y + r.displacement.y, 0.0f);
        top = std::max(top, y);
        in = y <= 0 ? onGround({0, 0}) : inAir({0, 0});
        // Tested after the input is renewed, so on landing the loop leaves with a grounded input
        // and a state still moving down. The step after the loop uses both to check the landing.
        if (frames > 0 && y <= 0 && s.velocity.y <= 0) break;
    }
    // The height is sampled once a frame, so it can miss the peak by up to half a frame of fall,
    // under 0.001 m, well within the tolerance.
    EXPECT_NEAR(top, settings.jumpHeight, 0.01f);
    // Up and down take 2 * sqrt(2h / g) = 0.63 s.
    EXPECT_NEAR(frames / 60.0f, 0.63f, 0.05f);
    s = step(s, in, settings, 1.0f / 60).state;
    EXPECT_TRUE(s.grounded);
    EXPECT_FALSE(s.jumping);
    EXPECT_EQ(s.velocity.y, 0);
}

} // namespace
