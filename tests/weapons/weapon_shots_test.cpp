// The player's weapons firing on a small range with the real physics world
// (content/scenes/samples/weapons_range.json): a wall on layer 0, a loose crate, targets on the
// enemies' layer tagged "Flesh", and the level's pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/scene/animation.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/shell_casing.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/physics/scene/scene_physics.hpp"
#include "tests/support/game_scenes.hpp"
#include "weapons/weapon_behavior.hpp"
#include "weapons/weapon_rules.hpp"

using namespace sf;

namespace {

// Slots of the range's player, as in the level.
enum Slot { kShotgun = 0, kSmg, kRifle, kCarbine, kSniper, kBow, kKatana, kShield, kGrenade };
// Pool indices of the level's pool.
constexpr int kConcreteMark = 14, kFleshImpact = 13;

// Fixture that plays the range through the engine's frame loop and its input, as a player would.
// Nothing advances between calls: a test sets an input, steps frames and then reads the outcome.
// Each test gets its own engine and scene, so rounds fired, marks and damage do not carry over.
class Range : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(e.loadSceneFile("scenes/samples/weapons_range.json"));
        // Activation comes before the lookups, which search the live scene. The pointers kept here
        // belong to that scene and are not owned by the fixture.
        e.activatePendingScene();
        player = e.findWithTag("Player");
        inventory = e.scene().find("Player/Camera/Weapons")->getComponent<WeaponInventory>();
        character = player->getComponent<PlayerCharacter>();
        pool = ObjectPool::of(e);
        // The range's floor holds the player up; no ready delay for the first draw.
        seconds(2.2);
    }
    void frames(int n) {
        // A fixed step of a sixtieth of a second, independent of how fast the test runs, which
        // keeps the timings below repeatable.
        for (int i = 0; i < n; ++i) e.frame(1 / 60.0f);
    }
    // Adding a half rounds to the nearest frame. Truncating alone would lose a frame whenever the
    // product falls a hair below a whole number. 0.05 seconds gives 3 frames, 2.2 seconds 132.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // Steps until the switch has ended and the slot is current, but for 90 frames (1.5 seconds) at
    // most, so that a switch that never completes cannot hang the run. The weapon can fire when
    // this returns, since the ready delay has been waited out too.
    WeaponBehavior* draw(Slot slot) {
        inventory->SwitchWeapon(slot);
        for (int i = 0; i < 90 && (inventory->switching || inventory->current() != slot); ++i) frames(1);
        WeaponBehavior* w = held();
        seconds(w->readyTime + 0.45); // the ready delay and the recovery from the first frame
        return w;
    }
    WeaponBehavior* held() {
        return inventory->weapons[static_cast<size_t>(inventory->current())]->getComponent<WeaponBehavior>();
    }
    // Turns the player to look at a world point: the body for the yaw, the look's pitch input
    // for one frame for the pitch.
    void aimAt(Vec3 point) {
        auto* look = player->getComponent<LookController>();
        // Measured from the camera and not from the player's feet, because the shot has to go
        // where the view looks.
        const Vec3 d = point - e.scene().find("Player/Camera")->position();
        // With x as the first argument the angle is 0 along +z and grows towards +x, the
        // convention of the engine's yaw here.
        player->setRotation(quatFromEuler({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
        const float pitch = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        // The input is scaled by the sensitivity on its way to the pitch, so dividing by it makes
        // one frame cover exactly the difference that is missing. The axis is cleared before the
        // second frame, or the same difference would be added again.
        e.input().setAxis(inputs::lookY, (pitch - look->pitch()) / look->sensitivity);
        frames(1);
        e.input().setAxis(inputs::lookY, 0);
        frames(1);
    }
    // The extra frame with the button up lets the weapon see the release. Without it two holds in
    // a row would read as one long press, and a semi-automatic weapon or a burst would not fire
    // again.
    void hold(std::string_view button, double s) {
        e.input().setButton(button, true);
        seconds(s);
        e.input().setButton(button, false);
        frames(1);
    }
    float targetHitPoints() { return e.scene().find("Target")->getComponent<NpcHealth>()->hitPoints; }

    // Declared before the helpers built on it: members are destroyed in reverse order, so the
    // scenes and the physics go while the engine still exists.
    Engine e;
    test::GameScenes scenes{e};
    ScenePhysics physics{e};
    GameObject* player = nullptr;
    WeaponInventory* inventory = nullptr;
    PlayerCharacter* character = nullptr;
    ObjectPool* pool = nullptr;
};

TEST_F(Range, AutomaticFireKeepsAnExactBeatOnTheAudioClockAndClimbs) {
    WeaponBehavior* rifle = draw(kRifle);
    aimAt({0, 3, 15});
    ASSERT_FALSE(rifle->semiAuto);
    auto* look = player->getComponent<LookController>();
    look->recoilRecovery = 0; // the climb stays where the shots put it
    std::vector<double> beats;
    // The schedules as they stand before the trigger is pulled, so that an old value is not taken
    // for a shot.
    double last0 = rifle->aSources[0]->scheduledTime, last2 = rifle->aSources[2]->scheduledTime;
    e.input().setButton(inputs::fire, true);
    // One second of held fire. The beats are read from the sources' scheduled times; the frame in
    // which a change is noticed is accurate to about 17 ms at best, far too coarse for the 1e-6
    // asked for below.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // The two fire sources take turns, so each shot is a new schedule on one of them.
        for (auto [source, last] : {std::pair{rifle->aSources[0], &last0}, std::pair{rifle->aSources[2], &last2}}) {
            if (source->scheduledTime != *last) {
                beats.push_back(source->scheduledTime);
                *last = source->scheduledTime;
            }
        }
        if (i == 20) {
            EXPECT_GT(look->recoilY, 0.0f) << "the view climbs while firing";
        }
    }
    e.input().setButton(inputs::fire, false);
    frames(1);
    // Guards the interval loop, which would pass without checking anything if no shot had been
    // recorded.
    ASSERT_GE(beats.size(), 8u);
    // Two changes seen in the same frame are collected by source and not by time, so the list may
    // be out of order.
    std::sort(beats.begin(), beats.end());
    for (size_t i = 1; i < beats.size(); ++i) EXPECT_NEAR(beats[i] - beats[i - 1], rifle->fireRate, 1e-6) << i;
    // Ties the sound to the ammunition: one scheduled shot for each round gone from the full 30.
    EXPECT_EQ(rifle->bulletsLeft, 30 - static_cast<int>(beats.size()));
    EXPECT_GE(pool->activeCount(kConcreteMark), static_cast<int>(beats.size()) - 1) << "the shots mark the wall";
}

TEST_F(Range, SemiAutomaticFiresOncePerPressAndTheShotgunsPelletsSpread) {
    WeaponBehavior* shotgun = draw(kShotgun);
    // Set on the weapon before the shot and looked for on the hull afterwards, which shows that
    // the values travel with the ejected shell.
    shotgun->shellDuration = 8;
    shotgun->shellRotateUp = 0.5f;
    aimAt({-5, 3, 15});
    hold(inputs::fire, 0.5);
    EXPECT_EQ(shotgun->bulletsLeft, 6) << "one shell per press however long it is held";
    // Its spent hull takes the shotgun's spin and lifetime.
    ASSERT_NE(shotgun->shell, nullptr);
    auto* hull = shotgun->shell->getComponent<ShellCasing>();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->shellDuration, 8);
    EXPECT_FLOAT_EQ(hull->shellRotateUp, 0.5f);
    // Nine pellets, nine marks on the wall, none on the same spot.
    ASSERT_EQ(pool->activeCount(kConcreteMark), 9);
    // Waits out the fire interval, since a press made too early would not count as a second shot.
    seconds(shotgun->fireRate);
    hold(inputs::fire, 0.1);
    EXPECT_EQ(shotgun->bulletsLeft, 5);
    // Nine more on top of the first nine, which are still active.
    EXPECT_EQ(pool->activeCount(kConcreteMark), 18);
}

TEST_F(Range, ABurstFiresThreeShotsPerPull) {
    WeaponBehavior* carbine = draw(kCarbine);
    aimAt({0, 3, 15});
    ASSERT_TRUE(carbine->burstFire);
    // Held far longer than three shots need, so a burst that failed to stop would use more than 3
    // of the 30 rounds. The second hold shows that a release is what allows the next burst.
    hold(inputs::fire, 1.5);
    EXPECT_EQ(carbine->bulletsLeft, 27);
    hold(inputs::fire, 1.5);
    EXPECT_EQ(carbine->bulletsLeft, 24);
}

TEST_F(Range, HitsPushLooseBodiesAndDamageTheTargetWithTheHitMarker) {
    WeaponBehavior* rifle = draw(kRifle);
    // Makes a press of three frames exactly one shot, which the damage check below depends on.
    rifle->semiAuto = true;
    GameObject* crate = e.scene().find("Crate");
    const Vec3 crateStart = crate->position();
    aimAt(crateStart);
    hold(inputs::fire, 0.05);
    // The push acts through the physics world, so the crate needs some frames to move measurably.
    seconds(0.5);
    EXPECT_GT(glm::length(crate->position() - crateStart), 0.01f) << "the crate was pushed";
    // Still negative means that no damaging hit has been noted; a hit sets it to the current game
    // time, as checked further down.
    EXPECT_LT(character->hitTime, 0) << "a crate is no damage receiver";

    const float before = targetHitPoints();
    aimAt({0, 1.2f, 8});
    hold(inputs::fire, 0.05);
    EXPECT_FLOAT_EQ(targetHitPoints(), before - static_cast<float>(rifle->damage));
    // The tolerance covers the frames that hold() runs on after the shot.
    EXPECT_NEAR(character->hitTime, e.time().time, 0.1);
    EXPECT_TRUE(e.scene().find("HitMarker")->activeSelf());
    EXPECT_EQ(pool->activeCount(kFleshImpact), 1);
    // The marker shows only briefly, so within half a second it must have switched itself off
    // again.
    seconds(0.5);
    EXPECT_FALSE(e.scene().find("HitMarker")->activeSelf());
}

TEST_F(Range, AShotgunBlastIntoFleshDamagesPerPelletButShowsOneImpact) {
    WeaponBehavior* shotgun = draw(kShotgun);
    // Two and a half units from the target, close enough for the whole spread to land on it. The
    // expected damage counts all nine pellets.
    player->setPosition({0, 0, 5.5f});
    // Lets the move take effect before aimAt() measures from the camera.
    frames(2);
    aimAt({0, 1.2f, 8});
    const float before = targetHitPoints();
    hold(inputs::fire, 0.05);
    EXPECT_FLOAT_EQ(targetHitPoints(), before - 9 * static_cast<float>(shotgun->damage));
    // Damage is dealt nine times but a single impact effect is taken from the pool for the whole
    // blast.
    EXPECT_EQ(pool->activeCount(kFleshImpact), 1);
    EXPECT_EQ(pool->activeCount(kConcreteMark), 0) << "flesh takes no marks";
}

TEST_F(Range, TheKatanaSwingsLeftThenRightAndHitsWhenTheBladeArrives) {
    WeaponBehavior* katana = draw(kKatana);
    // One unit from the target, within reach of the blade.
    player->setPosition({0, 0, 7});
    frames(2);
    aimAt({0, 1.2f, 8});
    const float before = targetHitPoints();
    hold(inputs::fire, 0.05);
    EXPECT_TRUE(katana->swingSide);
    EXPECT_TRUE(katana->WeaponAnimationComponent->IsPlaying("MeleeSwingLeft"));
    // Checked straight after the press, while the swing has started but its delay has not passed.
    // Damage applied at the moment of the press would fail here.
    EXPECT_FLOAT_EQ(targetHitPoints(), before) << "nothing before the swing's delay";
    // The full delay on top of the frames already spent in hold(), so the blow has landed by now.
    seconds(katana->meleeSwingDelay);
    EXPECT_FLOAT_EQ(targetHitPoints(), before - static_cast<float>(katana->damage));
    EXPECT_EQ(katana->bulletsLeft, katana->bulletsPerClip) << "a blade uses nothing up";
    // The next swing has to wait out the fire interval. It then goes to the other side, and
    // swingSide flips back to false.
    seconds(katana->fireRate);
    hold(inputs::fire, 0.05);
    EXPECT_FALSE(katana->swingSide);
    EXPECT_TRUE(katana->WeaponAnimationComponent->IsPlaying("MeleeSwingRight"));
}

TEST_F(Range, AHeldThrowGetsAShorterFuseAndFliesFurther) {
    WeaponBehavior* grenade = draw(kGrenade);
    aimAt({0, 4, 15});
    auto throwHeldFor = [&](double s) -> GrenadeProjectile* {
        const int ammo = grenade->ammo;
        e.input().setButton(inputs::fire, true);
        seconds(s);
        // Read while the button is still down, so it is the hold that the throw is about to use.
        const float mult = grenade->fireHoldMult;
        // The hold grows linearly with time and stops at 1 after maxHoldTime. The tolerance allows
        // for a few frames of difference.
        EXPECT_NEAR(mult, std::min(1.0, s / grenade->maxHoldTime), 0.05);
        e.input().setButton(inputs::fire, false);
        // The grenade leaves some time after the release, and the drop in ammo marks that moment.
        // The wait is limited to 120 frames, two seconds.
        for (int i = 0; i < 120 && grenade->ammo == ammo; ++i) frames(1);
        EXPECT_EQ(grenade->ammo, ammo - 1);
        auto* g = grenade->projectile ? grenade->projectile->getComponent<GrenadeProjectile>() : nullptr;
        EXPECT_NE(g, nullptr);
        if (g) {
            // The scene's grenade has to agree with the plain rule; with a fuse of 2 and a hold of
            // 0.5, for example, that rule gives 1.2 seconds.
            EXPECT_NEAR(g->fuseTimeAmt, weapon_rules::grenadeFuse(grenade->fuseTime, mult), 1e-4);
        }
        return g;
    };
    GrenadeProjectile* tapped = throwHeldFor(0.6);
    ASSERT_NE(tapped, nullptr);
    // Kept by value before further frames move the grenade. Both throws are measured over the same
    // 0.4 seconds, so the distances compare their speeds.
    const Vec3 from = tapped->gameObject().position();
    seconds(0.4);
    const float tapDistance = glm::length(tapped->gameObject().position() - from);
    // Lets the first throw finish before the trigger is pulled again.
    seconds(grenade->releaseTime + 0.5);
    GrenadeProjectile* held = throwHeldFor(grenade->maxHoldTime);
    ASSERT_NE(held, nullptr);
    const Vec3 from2 = held->gameObject().position();
    seconds(0.4);
    // Asks for a clear margin of 30 percent, so that small differences in flight do not decide the
    // test.
    EXPECT_GT(glm::length(held->gameObject().position() - from2), tapDistance * 1.3f);
    EXPECT_LT(held->fuseTimeAmt, tapped->fuseTimeAmt);
}

TEST_F(Range, TheKillCameraSlowsTimeAndTheGameReturnsToSpeedWhenItIsCutShort) {
    struct Case {
        const char* name;
        bool pausedMeanwhile;
    };
    for (const Case& c : {Case{"switched away", false}, Case{"switched away while paused", true}}) {
        SCOPED_TRACE(c.name);
        // The paused case leaves the scale at 0, and the next draw needs game time to run.
        e.time().timeScale = 1;
        WeaponBehavior* sniper = draw(kSniper);
        aimAt({0, 1.2f, 8});
        hold(inputs::fire, 0.05);
        // Without this the checks after the switch could pass although the kill camera had never
        // started.
        ASSERT_FLOAT_EQ(e.time().timeScale, 0.2f);
        EXPECT_TRUE(e.scene().find("ActionCamera")->activeSelf());
        EXPECT_FALSE(e.scene().find("TouchControls")->activeSelf());
        // A pause during slow motion. Ending the kill camera must then leave the scale at 0,
        // because restoring 1 would unpause the game behind the menu's back.
        if (c.pausedMeanwhile) e.time().timeScale = 0;
        // Putting the rifle away ends its sequences, the kill camera's among them.
        inventory->SelectWeapon(kRifle);
        // One frame has to be enough for the clean-up, even at a time scale of 0.
        frames(1);
        EXPECT_FLOAT_EQ(e.time().timeScale, c.pausedMeanwhile ? 0.0f : 1.0f);
        EXPECT_FALSE(e.scene().find("ActionCamera")->activeSelf());
        EXPECT_TRUE(e.scene().find("TouchControls")->activeSelf());
        (void)sniper;
    }
    // Left to run, it lasts three seconds of game time.
    e.time().timeScale = 1;
    draw(kSniper);
    aimAt({0, 1.2f, 8});
    hold(inputs::fire, 0.05);
    ASSERT_FLOAT_EQ(e.time().timeScale, 0.2f);
    // frames() steps real time, of which a fifth counts as game time: 2.9 / 0.2 = 14.5 real
    // seconds are 2.9 game seconds, just short of the end. One more real second adds 0.2 and
    // passes the third.
    seconds(2.9 / 0.2);
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.2f);
    seconds(0.2 / 0.2);
    EXPECT_FLOAT_EQ(e.time().timeScale, 1.0f);
    EXPECT_FALSE(e.scene().find("ActionCamera")->activeSelf());
}

// Aim assist and firing on sight on the range: its Target in the open, and a copy of it
// behind the wall to the left.
class AssistedRange : public Range {
protected:
    void SetUp() override {
        Range::SetUp();
        // The engine is handed a pointer to the fixture's own settings, so tests switch the
        // assists by writing to play directly.
        e.provide<PlaySettings>(&play);
        hidden = e.instantiate(*e.scene().find("Target"));
        hidden->setPosition({-6, 0, 20});
        frames(2);
    }
    // Withdraws the pointer while the engine is still alive: play belongs to the derived class and
    // is destroyed before the engine in the base.
    void TearDown() override { e.provide<PlaySettings>(nullptr); }
    // Degrees the body turns in one frame of `input` degrees of look from touch or the stick,
    // or from the mouse when not `assisted`.
    float turnFor(float input, bool assisted = true) {
        const float before = player->eulerAngles().y;
        e.input().setAxis(inputs::lookX, input);
        // lookX carries the whole look, assistedLookX the part that came from touch or the stick.
        // Zero here marks the same turn as the mouse's.
        e.input().setAxis(inputs::assistedLookX, assisted ? input : 0.0f);
        frames(1);
        e.input().setAxis(inputs::lookX, 0);
        e.input().setAxis(inputs::assistedLookX, 0);
        // The wrapped difference, so a turn across the end of the circle, from 359.8 to 0.3
        // degrees, still reads as 0.5.
        return deltaAngle(before, player->eulerAngles().y);
    }
    // The yaw from the eye to a point, less the view's: positive when it is to the right.
    float yawTo(Vec3 point) {
        const Vec3 d = point - e.scene().find("Player/Camera")->position();
        return deltaAngle(player->eulerAngles().y, glm::degrees(std::atan2(d.x, d.z)));
    }
    Vec3 hiddenCentre() const { return hidden->position() + Vec3{0, 1.2f, 0}; }

    PlaySettings play;
    GameObject* hidden = nullptr;
};

TEST_F(AssistedRange, TheLookSlowsOnAVisibleEnemyOnlyForTouchAndTheStick) {
    const Vec3 open{-6, 1.2f, 8}, target{0, 1.2f, 8};
    struct Case { const char* where; Vec3 at; bool assist, assisted; float share; };
    const Case cases[] = {
        {"nothing", open, true, true, 1.0f},
        {"the enemy", target, true, true, 0.45f},
        {"the enemy behind the wall", hiddenCentre(), true, true, 1.0f},
        {"the enemy, by the mouse", target, true, false, 1.0f},
        {"the enemy, assist off", target, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        play.aimAssist = c.assist;
        aimAt(c.at);
        // On the enemy 0.5 degrees becomes 0.5 * 0.45 = 0.225. Turning by the same amount both
        // ways shows a plain slowdown without a drift to one side, and brings the view back to
        // where it began.
        EXPECT_NEAR(turnFor(0.5f, c.assisted), 0.5f * c.share, 1e-3f);
        EXPECT_NEAR(turnFor(-0.5f, c.assisted), -0.5f * c.share, 1e-3f);
    }
    // A dead enemy is nothing.
    play.aimAssist = true;
    // The controller is disabled and the hit points are left alone, so this pins that the assist
    // passes over an enemy whose NpcController is off.
    e.scene().find("Target")->getComponent<NpcController>()->setEnabled(false);
    aimAt(target);
    EXPECT_NEAR(turnFor(0.5f), 0.5f, 1e-3f);
}

TEST_F(AssistedRange, ThePullDrawsTheViewToAVisibleEnemyWhileThePlayerLooks) {
    play.aimAssist = play.aimAssistPull = true;
    auto* look = player->getComponent<LookController>();
    struct Case { const char* where; Vec3 enemy; bool pulls; };
    const Case cases[] = {{"in the open", {0, 1.2f, 8}, true}, {"behind the wall", hiddenCentre(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Five degrees to the left of the enemy, off its body, a slight upward look each frame.
        aimAt(c.enemy);
        // Turning five degrees to the left puts the enemy at +5 as yawTo() counts it.
        player->setRotation(quatFromEuler({0, player->eulerAngles().y - 5.0f, 0}));
        frames(1);
        const float before = yawTo(c.enemy);
        ASSERT_NEAR(before, 5.0f, 0.1f);
        for (int i = 0; i < 30; ++i) {
            // Just enough to count as the player looking. It acts on the pitch, so a change in yaw
            // can come only from the pull.
            e.input().setAxis(inputs::lookY, 0.001f);
            e.input().setAxis(inputs::assistedLookY, 0.001f);
            frames(1);
        }
        e.input().setAxis(inputs::lookY, 0);
        e.input().setAxis(inputs::assistedLookY, 0);
        const float after = yawTo(c.enemy);
        if (c.pulls) {
            // The angle has to end between 0 and 4 degrees: more than one degree closer, yet not
            // past the enemy or squarely on it.
            EXPECT_LT(after, before - 1.0f) << "half a second of pull";
            EXPECT_GT(after, 0.0f) << "gently: no snap onto it";
        } else {
            EXPECT_NEAR(after, before, 1e-3f);
        }
        // Without a look from the player, nothing moves.
        const float still = yawTo(c.enemy);
        const float pitch = look->pitch();
        // The same half second without input. Neither yaw nor pitch may change, even with the
        // enemy still near the centre of the view.
        frames(30);
        EXPECT_NEAR(yawTo(c.enemy), still, 1e-3f);
        EXPECT_NEAR(look->pitch(), pitch, 1e-3f);
    }
}

TEST_F(AssistedRange, FireOnSightShootsAVisibleEnemyUntilItLeavesOrDiesAndNeverThroughAWall) {
    play.fireOnSight = true;
    WeaponBehavior* rifle = draw(kRifle);
    const int full = rifle->bulletsLeft;
    const float hiddenStart = hidden->getComponent<NpcHealth>()->hitPoints;
    const float start = targetHitPoints();

    aimAt(hiddenCentre());
    seconds(1);
    EXPECT_EQ(rifle->bulletsLeft, full) << "the wall hides it";
    EXPECT_FLOAT_EQ(hidden->getComponent<NpcHealth>()->hitPoints, hiddenStart);

    aimAt({0, 1.2f, 8});
    // Together with the frames inside aimAt() this is still less than the rest the trigger asks
    // for; the 0.3 seconds that follow are enough to complete it and fire.
    seconds(0.1);
    EXPECT_EQ(rifle->bulletsLeft, full) << "not before the crosshair has rested on it";
    seconds(0.3);
    EXPECT_LT(rifle->bulletsLeft, full);
    EXPECT_LT(targetHitPoints(), start);

    // Off the enemy the trigger lets go.
    aimAt({-6, 1.2f, 8});
    // Counted after the turn, so rounds fired while the view was leaving the enemy do not matter.
    int left = rifle->bulletsLeft;
    seconds(0.5);
    EXPECT_EQ(rifle->bulletsLeft, left);

    // Back on it until it dies; then the firing stops.
    NpcHealth* health = e.scene().find("Target")->getComponent<NpcHealth>();
    // Leaves three hits to go, so the kill comes soon.
    health->hitPoints = 3.0f * static_cast<float>(rifle->damage);
    aimAt({0, 1.2f, 8});
    // Limited to 600 steps so that a target that never dies ends in the assertion below and not in
    // an endless loop.
    for (int i = 0; i < 600 && !health->dead(); ++i) {
        frames(1);
        // Firing makes the view climb, so the aim is put back at intervals or the shots would
        // wander off the target.
        if (i % 20 == 19) aimAt({0, 1.2f, 8});
    }
    ASSERT_TRUE(health->dead());
    // A few frames for the trigger to let go before the count is taken; from then on no round may
    // leave.
    frames(3);
    left = rifle->bulletsLeft;
    seconds(0.5);
    EXPECT_EQ(rifle->bulletsLeft, left);
}

} // namespace
