/*
 * Checks the angle, quaternion and damping helpers against results worked out by hand, and the
 * seeded random generator by running it many times. The tests share no state and need no engine,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/core/math.hpp"
#include "platform/core/random.hpp"

using namespace sf;

namespace {

void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Maths, EulerTurnsAboutZThenXThenYInALeftHandedFrame) {
    // Yaw 90: forward becomes +X. Pitch 90: forward points down. Roll 90: right becomes up.
    expectVec(quatFromEuler({0, 90, 0}) * kForward, {1, 0, 0});
    expectVec(quatFromEuler({90, 0, 0}) * kForward, {0, -1, 0});
    expectVec(quatFromEuler({0, 0, 90}) * kRight, {0, 1, 0});
    // Roll applies first, yaw last: with pitch 90 and yaw 90, forward is still straight down.
    expectVec(quatFromEuler({90, 90, 0}) * kForward, {0, -1, 0});
    // Pitch 90 first takes up to +Z, then yaw 90 takes +Z to +X; the other order would leave up at
    // +Z.
    expectVec(quatFromEuler({90, 90, 0}) * kUp, {1, 0, 0});
}

TEST(Maths, EulerReadBackGivesZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {{{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}}, {{0, 400, 0}, {0, 40, 0}},
                 {{45, 180, 0}, {45, 180, 0}}, {{0, 0, 0}, {0, 0, 0}}};
    // The output has to land on the same side of the wrap: 359.999 in place of 0 would miss by a
    // whole turn.
    for (auto& c : cases) expectVec(eulerFromQuat(quatFromEuler(c.in)), c.out, 2e-3f);
}

TEST(Maths, AnglesTakeTheShortWay) {
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
    // Exactly half a turn is equally short both ways; the positive one is the rule, and 540 wraps
    // to the same 180.
    EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(deltaAngle(0, 540), 180);
    // 350 plus half of the 20 degree short way is 360: the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10); // clamped
    Color c = lerp(colors::black, colors::white, 0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 1);
}

TEST(Maths, SmoothDampIsACriticallyDampedSpring) {
    // One step from rest: omega = 2/T; x = omega*dt; e = 1/(1+x+0.48x^2+0.235x^3).
    float v = 0;
    float out = smoothDamp(0, 10, v, 1.0f, 0.1f);
    // Here x = 0.2 gives e = 1 / 1.22108, about 0.819, and temp is -2, so out is about 0.173 and v
    // about 3.28.
    double x = 0.2, e = 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x);
    double temp = (0 + 2.0 * -10) * 0.1;
    EXPECT_NEAR(out, 10 + (-10 + temp) * e, 1e-4);
    EXPECT_NEAR(v, (0 - 2.0 * temp) * e, 1e-4);
    // Converges without overshooting.
    float p = 0;
    // The velocity is carried from call to call through this variable, so a new run has to clear
    // it.
    v = 0;
    for (int i = 0; i < 600; ++i) {
        p = smoothDamp(p, 10, v, 0.3f, 1 / 60.0f);
        ASSERT_LE(p, 10.0f);
    }
    EXPECT_NEAR(p, 10, 1e-3);
    // Angles wrap: from 350 towards 10 goes up through 360.
    float a = 350, av = 0;
    a = smoothDampAngle(a, 10, av, 0.2f, 0.05f);
    EXPECT_GT(a, 350);
}

TEST(Maths, SlerpAndRotateAround) {
    Quat half = slerp(Quat(1, 0, 0, 0), quatFromEuler({0, 90, 0}), 0.5f);
    EXPECT_NEAR(eulerFromQuat(half).y, 45, 1e-3);
    // The offset from the pivot is +X; a yaw of 90 turns it to -Z, and adding the pivot back gives
    // {1, 0, -1}.
    expectVec(rotateAround({2, 0, 0}, {1, 0, 0}, kUp, 90), {1, 0, -1});
}

TEST(RandomNumbers, SameSeedSameSequenceAndRangesIncludeBothEnds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.value();
        EXPECT_EQ(x, b.value());
        differs |= x != c.value();
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 1.0f);
    }
    EXPECT_TRUE(differs);
    Random r(7);
    bool sawLow = false, sawHigh = false;
    // Integer ranges leave out the upper bound, so 3 and 5 are the outermost results; the loop
    // ends once both have appeared.
    for (int i = 0; i < 200000 && !(sawLow && sawHigh); ++i) {
        int n = r.range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6);
        sawLow |= n == 3;
        sawHigh |= n == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.range(4, 4), 4);
    float f = r.range(0.5f, 0.5f);
    EXPECT_EQ(f, 0.5f);
}

} // namespace
