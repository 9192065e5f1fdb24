/*
 * Checks the arithmetic and decisions behind the weapons as plain functions: values go in, a
 * result comes out, and no engine, scene or clock is involved. Where time matters the caller
 * passes it in as a number, so the edges of a delay can be hit exactly. Most tests are tables of
 * rows; those for larger decisions start from one set of inputs with a known answer and change a
 * little at a time, so a failure points at the input responsible. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "weapons/weapon_rules.hpp"

using namespace sf::weapon_rules;

namespace {

// Counts holds the reserve, the rounds loaded and the reload batch, in that order. The reserve is
// held to 0..maxAmmo, the rounds to 0..perClip and the batch to 1..perClip. With a magazine of 0
// the upper bound wins and the batch becomes 0. For a melee weapon the loaded count is set to
// perClip whatever was authored.
TEST(WeaponRules, StartCountsClampReserveBatchAndMagazine) {
    struct Row {
        Counts authored;
        int maxAmmo, perClip;
        bool melee;
        Counts expected;
    };
    const Row rows[] = {
        {{150, 0, 50}, 999, 30, false, {150, 0, 30}},   // the defaults reload by magazine
        {{1200, 40, 1}, 999, 7, false, {999, 7, 1}},    // over every bound
        {{-5, -3, -1}, 999, 30, false, {0, 0, 1}},      // under every bound; a batch loads one at least
        {{10, 3, 0}, 999, 6, false, {10, 3, 1}},        // a batch of none would reload for ever
        {{10, 0, 0}, 999, 0, false, {10, 0, 0}},        // no magazine at all
        {{10, 0, 1}, 999, 1, true, {10, 1, 1}},         // a blade starts full
        {{3, 5, 5}, 2, 30, false, {2, 5, 5}},           // reserve above its own maximum
    };
    for (const Row& r : rows) EXPECT_EQ(startCounts(r.authored, r.maxAmmo, r.perClip, r.melee), r.expected);
}

// The pellet count is decided before the fire mode: 2 or 8 projectiles give 2.0 with the flag
// either way, and the flag chooses between 3.5 and 6.5 for a single projectile alone.
TEST(WeaponRules, MuzzleFlashFadesFastestForSeveralPellets) {
    EXPECT_FLOAT_EQ(muzzleFlashReduction(1, false), 6.5f);
    EXPECT_FLOAT_EQ(muzzleFlashReduction(1, true), 3.5f);
    EXPECT_FLOAT_EQ(muzzleFlashReduction(8, true), 2.0f);
    EXPECT_FLOAT_EQ(muzzleFlashReduction(2, false), 2.0f);
}

// FireMode is {semi, burst}. Without burstAndAuto a switch flips semi and leaves burst as it was;
// with it the order is semi, burst, automatic, semi. The flash value belongs to the switch and not
// just to the mode reached: automatic comes with 6.5 when entered from semi and with 3.5 when
// entered from burst.
TEST(WeaponRules, FireModeCycle) {
    struct Row {
        bool burstAndAuto;
        FireMode before, after;
        float flash;
    };
    const FireMode semi{true, false}, autoFire{false, false}, burst{false, true};
    const Row rows[] = {
        {false, semi, autoFire, 6.5f},
        {false, autoFire, semi, 3.5f},
        {false, {false, true}, {true, true}, 3.5f}, // burst without burstAndAuto: back to semi, burst flag kept
        {true, semi, burst, 6.5f},
        {true, burst, autoFire, 3.5f},
        {true, autoFire, semi, 3.5f},
    };
    for (const Row& r : rows) {
        const FireModeSwitch s = nextFireMode(r.before, true, r.burstAndAuto, 1);
        EXPECT_TRUE(s.switched);
        EXPECT_EQ(s.mode, r.after);
        EXPECT_FLOAT_EQ(s.flashReduction, r.flash);
    }
    // Full cycle with burstAndAuto comes back where it started.
    FireMode m = semi;
    // Three steps, one for each mode: semi to burst, burst to automatic, automatic to semi.
    for (int i = 0; i < 3; ++i) m = nextFireMode(m, true, true, 1).mode;
    EXPECT_EQ(m, semi);
    // Several pellets keep the fast fade in every mode; a fixed mode never switches.
    EXPECT_FLOAT_EQ(nextFireMode(autoFire, true, false, 9).flashReduction, 2.0f);
    // With selection turned off the caller gets the mode back unchanged and switched as false, so
    // it can tell that nothing happened.
    const FireModeSwitch fixed = nextFireMode(semi, false, true, 1);
    EXPECT_FALSE(fixed.switched);
    EXPECT_EQ(fixed.mode, semi);
}

// Load is {rounds in the weapon, reserve, rounds counted as reloaded}. What moves is the smaller
// of the free room and the reserve: 30 - 10 = 20 leaves 130 of 150, while a reserve of 5 gives 15
// and 0. The sum of the first two stays the same, and the third is not touched by a magazine
// reload.
TEST(WeaponRules, MagazineLoadFillsFromTheReserveAsFarAsItGoes) {
    EXPECT_EQ(magazineLoad(30, {10, 150, 0}), (Load{30, 130, 0}));
    EXPECT_EQ(magazineLoad(30, {10, 5, 0}), (Load{15, 0, 0}));
    EXPECT_EQ(magazineLoad(30, {0, 20, 0}), (Load{20, 0, 0}));
    EXPECT_EQ(magazineLoad(30, {30, 40, 0}), (Load{30, 40, 0}));
}

// The third number counts progress in batches, not rounds actually moved. With room for one and a
// batch of two, {5, 10, 0} becomes {6, 9, 2}: one round moves, two are counted. It stays put when
// the reserve cannot supply a batch. reloadCancel compares this kind of count with the batch size,
// so the difference matters.
TEST(WeaponRules, BatchLoadTakesOneBatchAtATime) {
    struct Row {
        int perClip, batch;
        Load before, after;
    };
    const Row rows[] = {
        {6, 1, {2, 10, 0}, {3, 9, 1}},  // room and reserve for a batch
        {6, 1, {5, 10, 3}, {6, 9, 4}},  // the last shell
        {6, 2, {5, 10, 0}, {6, 9, 2}},  // less room than a batch: filled, counted as a batch
        {6, 2, {5, 0, 2}, {5, 0, 2}},   // nothing left in reserve
        {6, 3, {1, 2, 0}, {3, 0, 0}},   // reserve shorter than a batch: what there is, not counted
        {6, 2, {6, 4, 2}, {6, 4, 4}},   // already full: nothing needed, the count still grows
    };
    for (const Row& r : rows) EXPECT_EQ(batchLoad(r.perClip, r.batch, r.before), r.after);
}

TEST(WeaponRules, ReloadCancelReasonsInOrder) {
    // Sprinting cancels when the sprint is active, the player is moving, sprint reloading is not
    // allowed and the sprint is not itself cancelled. The three copies that follow each change one
    // of those and expect the reload to go on.
    CancelCheck sprinting;
    sprinting.sprintActive = sprinting.moving = true;
    EXPECT_EQ(reloadCancel(sprinting), ReloadCancel::SprintedAway);
    CancelCheck allowed = sprinting;
    allowed.sprintReload = true;
    EXPECT_EQ(reloadCancel(allowed), ReloadCancel::None);
    CancelCheck standing = sprinting;
    standing.moving = false;
    EXPECT_EQ(reloadCancel(standing), ReloadCancel::None);
    CancelCheck cancelled = sprinting;
    cancelled.cancelSprint = true;
    EXPECT_EQ(reloadCancel(cancelled), ReloadCancel::None);

    // Two conditions beyond the held trigger: more has been reloaded than one batch (2 against 1),
    // and the present step has run its time, 10 + 0.5 = 10.5. So 10.6 cancels and 10.4 does not.
    CancelCheck fire;
    fire.fireHeld = fire.batchReload = true;
    fire.bulletsToReload = 1;
    fire.bulletsReloaded = 2;
    fire.reloadTime = 0.5f;
    fire.reloadEndTime = 10;
    fire.now = 10.6;
    EXPECT_EQ(reloadCancel(fire), ReloadCancel::FireHeld);
    fire.now = 10.4; // the current step has not run its time
    EXPECT_EQ(reloadCancel(fire), ReloadCancel::None);
    fire.now = 10.6;
    fire.bulletsReloaded = 1; // only one batch in
    EXPECT_EQ(reloadCancel(fire), ReloadCancel::None);
    fire.bulletsReloaded = 2;
    fire.batchReload = false; // a magazine reload never yields to the trigger
    EXPECT_EQ(reloadCancel(fire), ReloadCancel::None);

    // Hiding needs nothing else to cancel a reload. Its order relative to the held trigger is not
    // fixed by these checks; its order relative to sprinting is, just below.
    CancelCheck hidden;
    hidden.hidden = true;
    EXPECT_EQ(reloadCancel(hidden), ReloadCancel::Hidden);
    // Sprinting away is named before hiding.
    sprinting.hidden = true;
    EXPECT_EQ(reloadCancel(sprinting), ReloadCancel::SprintedAway);
}

TEST(WeaponRules, AutoReloadWaitsForRestReadinessAndTheRaisedWeapon) {
    // A state in which the reload is due: empty, with reserve, the last shot over at 9.8 + 0.1 =
    // 9.9 and the ready delay over at 5 + 0.6 = 5.6, both before 10. The failing times below are
    // 9.95 + 0.1 = 10.05 and 9.5 + 0.6 = 10.1, each just past it.
    AutoReloadCheck due;
    due.bulletsLeft = 0;
    due.ammo = 20;
    due.now = 10;
    due.shootStartTime = 9.8;
    due.fireRate = 0.1f;
    due.startTime = 5;
    due.readyTimeAmt = 0.6f;
    EXPECT_TRUE(autoReloadDue(due));
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas in the table convert to because they capture
        // nothing.
        void (*change)(AutoReloadCheck&);
        bool expected;
    };
    const Case cases[] = {
        {"rounds left", [](AutoReloadCheck& c) { c.bulletsLeft = 1; }, false},
        {"no reserve", [](AutoReloadCheck& c) { c.ammo = 0; }, false},
        {"just fired", [](AutoReloadCheck& c) { c.shootStartTime = 9.95; }, false},
        {"sprint pose", [](AutoReloadCheck& c) { c.canShoot = false; }, false},
        {"sprint pose, reload at a sprint allowed", [](AutoReloadCheck& c) { c.canShoot = false; c.sprintReload = true; }, true},
        {"already reloading", [](AutoReloadCheck& c) { c.reloading = true; }, false},
        {"being switched", [](AutoReloadCheck& c) { c.switching = true; }, false},
        {"within the ready delay", [](AutoReloadCheck& c) { c.startTime = 9.5; }, false},
    };
    for (const Case& c : cases) {
        // Copied for every case; the change is made to the copy, so the due state stays intact for
        // the next row.
        AutoReloadCheck x = due;
        c.change(x);
        EXPECT_EQ(autoReloadDue(x), c.expected) << c.name;
    }
}

TEST(WeaponRules, PoseFollowsHidingClimbingAndSprinting) {
    // A forward sprint on the ground, from which each case departs.
    PoseCheck sprint;
    sprint.sprintActive = true;
    sprint.moving = true;
    sprint.vertical = 1;
    EXPECT_EQ(pose(sprint).pose, Pose::Sprint);
    struct Case {
        const char* name;
        void (*change)(PoseCheck&);
        Pose expected;
        // The expected generalRecover. In these rows it is true when something overrides the
        // sprint, such as firing, aiming a gun, reloading, crouching, jumping or falling, and
        // false when the weapon is ready merely because the player is not moving ahead. Climbing
        // outranks hiding when both are set. Moving while prone gives the sprint pose even with
        // fire held and no sprint active.
        bool general;
    };
    const Case cases[] = {
        {"hidden", [](PoseCheck& c) { c.hideWeapon = true; }, Pose::Hidden, false},
        {"climbing", [](PoseCheck& c) { c.hideWeapon = c.lowerGunForClimb = true; }, Pose::Climb, false},
        {"fire held", [](PoseCheck& c) { c.fireHeld = true; }, Pose::Ready, true},
        {"fire held while prone", [](PoseCheck& c) { c.fireHeld = true; c.sprintActive = false; c.prone = true; c.horizontal = 1; }, Pose::Sprint, false},
        {"aiming a gun", [](PoseCheck& c) { c.zoomed = true; }, Pose::Ready, true},
        {"aiming a blade", [](PoseCheck& c) { c.zoomed = true; c.melee = true; }, Pose::Sprint, false},
        {"reloading", [](PoseCheck& c) { c.reloading = true; }, Pose::Ready, true},
        {"reloading at a sprint allowed", [](PoseCheck& c) { c.reloading = true; c.sprintReload = true; }, Pose::Sprint, false},
        {"crouched", [](PoseCheck& c) { c.crouched = true; }, Pose::Ready, true},
        {"jumping", [](PoseCheck& c) { c.grounded = false; c.jumping = true; }, Pose::Ready, true},
        {"falling far", [](PoseCheck& c) { c.fallingDistance = 1; }, Pose::Ready, true},
        {"sprint held, not moving ahead", [](PoseCheck& c) { c.vertical = 0; }, Pose::Ready, false},
        {"any direction when not forward-only", [](PoseCheck& c) { c.forwardSprintOnly = false; c.vertical = 0; }, Pose::Sprint, false},
    };
    for (const Case& c : cases) {
        PoseCheck x = sprint;
        c.change(x);
        const PoseDecision d = pose(x);
        EXPECT_EQ(d.pose, c.expected) << c.name;
        EXPECT_EQ(d.generalRecover, c.general) << c.name;
    }
}

} // namespace

namespace {

TEST(WeaponRules, SpreadNarrowsWhenAimedCrouchedOrInSemiAutomatic) {
    struct Row {
        bool zoomed, melee, selectableSemi, crouched;
        float factor; // of shotSpread
    };
    const Row rows[] = {
        {false, false, false, false, 1.0f},   {false, false, true, false, 0.5f},
        {true, false, false, false, 1 / 3.0f}, {true, false, true, false, 0.2f},
        {true, false, true, true, 0.15f},     {true, true, false, false, 1.0f}, // a blade does not narrow when aimed
        {true, true, true, false, 0.5f},      {false, false, false, true, 0.75f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(spreadAmount(0.1f, r.zoomed, r.melee, r.selectableSemi, r.crouched), 0.1f * r.factor, 1e-6f);
}

TEST(WeaponRules, RecoilGrowsAfterTheFirstShotsOfAString) {
    // Switched off, the factor is a flat 1 however long the string, here 20 shots.
    EXPECT_FLOAT_EQ(recoilGrowth(false, 20, 4, 2), 1);
    // Switched on, the first shots are not neutral: up to and including the fourth they get a
    // constant 1.2.
    for (int shots = 0; shots <= 4; ++shots) EXPECT_FLOAT_EQ(recoilGrowth(true, shots, 4, 2), 1.2f) << shots;
    // At the fifth shot the base is 2 and the exponent 1.2 divided by the last argument: 1.2 / 2 =
    // 0.6. That argument therefore works inversely, and the smaller 1.75 gives the larger growth.
    EXPECT_NEAR(recoilGrowth(true, 5, 4, 2), std::pow(2.0f, 0.6f), 1e-5); // about 1.516
    EXPECT_NEAR(recoilGrowth(true, 5, 4, 1.75f), std::pow(2.0f, 1.2f / 1.75f), 1e-5); // about 1.61
    EXPECT_GT(recoilGrowth(true, 12, 4, 2), recoilGrowth(true, 8, 4, 2));
}

// Aimed or prone with a gun, the authored kick passes through unchanged. Otherwise up and side are
// multiplied by 1.75, or by 2.75 when crouched and moving together, while the roll is halved. So 7
// up becomes 12.25 or 19.25, and 15 roll becomes 7.5.
TEST(WeaponRules, HipFireKicksHarderThanAimedFire) {
    struct Row {
        bool aimedOrProne, melee, crouched, moving;
        KickAmounts expected;
    };
    const Row rows[] = {
        {true, false, false, false, {7, 2, 15}},
        {false, false, false, false, {7 * 1.75f, 2 * 1.75f, 7.5f}},
        {false, false, true, true, {7 * 2.75f, 2 * 2.75f, 7.5f}},
        {false, false, true, false, {7 * 1.75f, 2 * 1.75f, 7.5f}},
        {true, true, false, false, {7 * 1.75f, 2 * 1.75f, 7.5f}}, // a blade never gets the aimed kick
    };
    for (const Row& r : rows) {
        const KickAmounts k = kickAmounts(7, 2, 15, r.aimedOrProne, r.melee, r.crouched, r.moving);
        EXPECT_FLOAT_EQ(k.up, r.expected.up);
        EXPECT_FLOAT_EQ(k.side, r.expected.side);
        EXPECT_FLOAT_EQ(k.roll, r.expected.roll);
    }
}

// With the last flag set, the force is the minimum plus the held share: 8 + 40 * 1 = 48, and 8 for
// no hold at all. Without it the full 40 applies and both hold and minimum are ignored. The fuses
// shown follow 2 * (1 - hold) + 0.2, so even a full hold leaves 0.2 seconds.
TEST(WeaponRules, AHeldThrowIsStrongerAndItsFuseShorter) {
    EXPECT_FLOAT_EQ(throwForce(40, 1, 8, true), 48);
    EXPECT_FLOAT_EQ(throwForce(40, 0, 8, true), 8);
    EXPECT_FLOAT_EQ(throwForce(40, 0.5f, 8, false), 40);
    EXPECT_FLOAT_EQ(grenadeFuse(2, 0.5f), 1.2f);
    EXPECT_FLOAT_EQ(grenadeFuse(2, 1), 0.2f);
    EXPECT_FLOAT_EQ(grenadeFuse(2, 0), 2.2f);
}

} // namespace
