// What the player reads of their own state: the crosshair opens with speed, a jump and a
// shot and closes when aiming, hides under a scope; the damage arrows point at the attacker
// from the player's heading and fade; the stride rule steps once a stride at each pace.
#include <gtest/gtest.h>

#include "platform/kit/crosshair.hpp"
#include "platform/kit/damage_indicator.hpp"
#include "platform/kit/footstep_sounds.hpp"

namespace sf {
namespace {

// The crosshair after a second of holding one input steady.
CrosshairState settle(const CrosshairInput& in) {
    CrosshairState s;
    for (int i = 0; i < 60; ++i) crosshairStep(s, in, {}, 1.0f / 60);
    return s;
}

TEST(Crosshair, OpensWithMovementAndFiringAndClosesWhenAiming) {
    CrosshairInput still;
    CrosshairInput walking = still;
    walking.speed = 4;
    CrosshairInput sprinting = still;
    sprinting.speed = 7;
    CrosshairInput airborne = walking;
    airborne.grounded = false;
    CrosshairInput firing = still;
    firing.sinceShot = 0.05f;
    CrosshairInput aiming = still;
    aiming.aiming = true;
    const float rest = settle(still).gap;
    EXPECT_GT(settle(walking).gap, rest + 10);
    EXPECT_GT(settle(sprinting).gap, settle(walking).gap + 10);
    EXPECT_GT(settle(airborne).gap, settle(walking).gap + 10);
    EXPECT_GT(settle(firing).gap, rest + 10);
    EXPECT_LT(settle(aiming).gap, rest - 4);
    EXPECT_NEAR(settle(aiming).alpha, 1.0f, 0.01f);

    // It follows over a few frames rather than jumping, and a shot's kick wears off.
    CrosshairState s = settle(still);
    crosshairStep(s, walking, {}, 1.0f / 60);
    EXPECT_GT(s.gap, rest);
    EXPECT_LT(s.gap, settle(walking).gap - 10);
    CrosshairInput after = still;
    after.sinceShot = 0.5f;
    EXPECT_NEAR(settle(after).gap, rest, 0.5f);
}

TEST(Crosshair, HidesUnderTheScopeAndWhenUnarmed) {
    struct Case { const char* name; bool aiming, scoped, unarmed; float alpha; };
    const Case cases[] = {
        {"rifle aimed", true, false, false, 1},
        {"sniper held", false, true, false, 1},
        {"sniper scoped", true, true, false, 0},
        {"unarmed", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrosshairInput in;
        in.aiming = c.aiming;
        in.scoped = c.scoped;
        in.unarmed = c.unarmed;
        EXPECT_NEAR(settle(in).alpha, c.alpha, 0.01f);
    }
}

TEST(DamageIndicator, ArrowsPointAtTheAttackerFromTheHeadingAndFade) {
    struct Case { const char* name; float yaw; Vec3 from; float age; float ahead, right, behind, left; };
    const Case cases[] = {
        {"from ahead", 0, {0, 0, 10}, 0, 1, 0, 0, 0},
        {"from the right", 0, {10, 0, 0}, 0, 0, 1, 0, 0},
        {"from behind", 0, {0, 0, -10}, 0, 0, 0, 1, 0},
        {"turned right, the same attacker is on the left", 90, {0, 0, 10}, 0, 0, 0, 0, 1},
        {"between ahead and right", 0, {10, 0, 10}, 0, 0.707f, 0.707f, 0, 0},
        {"half faded", 0, {0, 0, 10}, 0.75f, 0.5f, 0, 0, 0},
        {"gone", 0, {0, 0, 10}, 1.5f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float a[4];
        damageArrows({0, 0, 0}, c.yaw, c.from, c.age, 1.5f, a);
        EXPECT_NEAR(a[0], c.ahead, 0.01f);
        EXPECT_NEAR(a[1], c.right, 0.01f);
        EXPECT_NEAR(a[2], c.behind, 0.01f);
        EXPECT_NEAR(a[3], c.left, 0.01f);
    }
}

TEST(Footsteps, OneStepAStrideAtEveryPace) {
    struct Case { const char* name; float speed; bool sprint, crouch, grounded; int steps; };
    // Ten seconds at 60 frames a second; the first step comes half a stride in.
    const Case cases[] = {
        {"walk 4 m/s, 1.6 m", 4, false, false, true, 25},
        {"sprint 7 m/s, 2.2 m", 7, true, false, true, 32},
        {"crouch 2 m/s, 1.1 m", 2, false, true, true, 18},
        {"standing", 0, false, false, true, 0},
        {"in the air", 4, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrideState s;
        int steps = 0;
        for (int i = 0; i < 600; ++i) steps += strideStep(s, {c.speed, c.grounded, c.sprint, c.crouch}, {}, 1.0f / 60) ? 1 : 0;
        EXPECT_NEAR(steps, c.steps, 1);
    }
    EXPECT_STREQ(FootstepSounds::stepGroup("gravel"), "sand");
    EXPECT_STREQ(FootstepSounds::stepGroup("rusted_steel"), "metal");
    EXPECT_STREQ(FootstepSounds::stepGroup(""), "concrete");
}

} // namespace
} // namespace sf
