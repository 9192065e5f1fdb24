// The player's weapons in the level scene, worked through the same buttons a player uses.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/scene/animation.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/ammo_label.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/sights_controller.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "tests/mission/mission_world.hpp"
#include "tests/support/game_scenes.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

// The order is that of the inventory's slots, so an index from current() names its weapon: 0 is
// the shotgun, 4 the sniper, 6 the katana and 8 the first grenade.
const char* const kSlots[] = {"Gun1", "Gun2", "Gun3", "Gun4", "Gun5", "Bow", "Katana", "Shield", "Grenade1", "Grenade2", "Grenade3"};

// A test calls load() to set the owned weapons and fetch the player's components, then sets input
// buttons, steps the world by frames or seconds, and reads the weapons' fields. The component
// pointers are null until they are fetched and belong to the loaded scene, so loading again means
// fetching them again.
class LevelWeapons : public ::testing::Test {
protected:
    // Loads the level with exactly the weapons of `owned` (slot names) owned, and lets the first
    // two seconds pass, before which nothing reloads and a draw has no ready delay.
    void load(std::initializer_list<const char*> owned) {
        ASSERT_TRUE(w.e.loadScene(2));
        w.e.activatePendingScene();
        // Ownership is cleared for every slot and then granted before any time passes, so the
        // scene's own loadout never mixes with the test's.
        for (const char* slot : kSlots) weapon(slot)->haveWeapon = false;
        for (const char* slot : owned) weapon(slot)->haveWeapon = true;
        w.seconds(2.1);
        inventory = w.find("Player/Camera/Weapons")->getComponent<WeaponInventory>();
        sights = w.find("Player/Camera/Weapons")->getComponent<SightsController>();
        player = w.e.findWithTag("Player")->getComponent<PlayerCharacter>();
        motor = player->gameObject().getComponent<PlayerMotor>();
    }
    WeaponBehavior* weapon(const std::string& slot) {
        return w.find(("Player/Camera/Weapons/" + slot).c_str())->getComponent<WeaponBehavior>();
    }
    // Valid only once inventory is set, since the slot comes from there.
    WeaponBehavior* held() { return weapon(kSlots[inventory->current()]); }
    // The button is down for one frame and up for the next, so two calls in a row count as two
    // separate presses. A call therefore moves the world on by two frames.
    void press(std::string_view button) {
        w.e.input().setButton(button, true);
        w.frames(1);
        w.e.input().setButton(button, false);
        w.frames(1);
    }
    // A switch takes several frames; the loop waits for it to finish, and the limit of 60 keeps a
    // switch that never ends from hanging the test.
    void switchTo(int slot) {
        inventory->SwitchWeapon(slot);
        for (int i = 0; i < 60 && inventory->switching; ++i) w.frames(1);
    }
    int effectSounds(const WeaponBehavior& wb) const { return wb.otherfx->oneShotCount; }
    // The player's motor stands aside; the test sets the movement state the weapon reads.
    // This world has no ground under the player, so the test also stands it on some.
    void standInForTheMotor() {
        // A running motor would overwrite the state set here and in sprint().
        motor->setEnabled(false);
        motor->grounded = true;
        motor->jumping = false;
        motor->fallingDistance = 0;
    }
    // The sprint state is spread over several fields, which have to change together for the weapon
    // to see a consistent run or stop.
    void sprint(bool on) {
        motor->sprintActive = on;
        motor->moving = on;
        motor->canRun = on;
        motor->inputY = on ? 1.0f : 0.0f;
    }

    missiontest::MissionWorld w;
    // Declared after the world, so it is destroyed first and unloads the scene while the engine
    // still exists.
    test::GameScenes scenes{w.e};
    WeaponInventory* inventory = nullptr;
    SightsController* sights = nullptr;
    PlayerCharacter* player = nullptr;
    PlayerMotor* motor = nullptr;
};

TEST_F(LevelWeapons, ASwitchDrawsEachOwnedWeaponWithItsReadyClipAndSound) {
    load({"Gun1", "Gun2", "Gun3", "Gun4", "Gun5", "Bow", "Katana", "Shield", "Grenade1", "Grenade2", "Grenade3"});
    ASSERT_EQ(inventory->current(), 0);
    // The shotgun is already in hand, so ten presses visit slots 1 to 10 in order.
    for (int slot = 1; slot < 11; ++slot) {
        SCOPED_TRACE(kSlots[slot]);
        press(inputs::nextWeapon);
        for (int i = 0; i < 60 && inventory->switching; ++i) w.frames(1);
        ASSERT_EQ(inventory->current(), slot);
        // Exactly one weapon object may be active after a switch, the one in hand.
        for (int other = 0; other < 11; ++other)
            EXPECT_EQ(weapon(kSlots[other])->gameObject().activeSelf(), other == slot);
        WeaponBehavior* wb = held();
        EXPECT_TRUE(wb->WeaponAnimationComponent->IsPlaying("Ready"));
        EXPECT_EQ(wb->otherfx->lastOneShot, wb->readySnd);
        EXPECT_NEAR(wb->startTime, w.e.time().time, 0.05);
        // The draw gets its full ready delay because load() has already let the first two seconds
        // pass.
        EXPECT_FLOAT_EQ(wb->readyTimeAmt, wb->readyTime);
    }
    // From slot 10 the next weapon is slot 0 again.
    press(inputs::nextWeapon); // round to the shotgun again
    for (int i = 0; i < 60 && inventory->switching; ++i) w.frames(1);
    EXPECT_EQ(inventory->current(), 0);
}

TEST_F(LevelWeapons, TheShotgunReloadsShellByShellWithTheLastShellsSound) {
    load({"Gun1"});
    WeaponBehavior* shotgun = weapon("Gun1");
    EXPECT_EQ(shotgun->bulletsToReload, 1);
    // Three shells in the gun and ten in reserve: four more fill it to 7, one at once and three
    // timed, which leaves the reserve at 6.
    shotgun->bulletsLeft = 3;
    shotgun->ammo = 10;
    press(inputs::reload);
    EXPECT_EQ(shotgun->bulletsLeft, 4); // the first shell goes in at once
    EXPECT_TRUE(sights->reloading);
    const int shells[] = {5, 6, 7};
    for (int expected : shells) {
        // Each further shell takes one reloadTime, so the count is checked after every step, not
        // just at the end.
        w.seconds(shotgun->reloadTime);
        EXPECT_EQ(shotgun->bulletsLeft, expected);
    }
    EXPECT_EQ(shotgun->ammo, 6);
    EXPECT_EQ(shotgun->otherfx->lastOneShot, shotgun->reloadLastSnd);
    EXPECT_FALSE(sights->reloading);
    // Shells remain in reserve, so a chain that failed to stop would show up here as a count above
    // 7.
    w.seconds(1.0);
    EXPECT_EQ(shotgun->bulletsLeft, 7); // full: the chain has ended
    EXPECT_EQ(shotgun->bulletsReloaded, 0);
}

TEST_F(LevelWeapons, TheRifleReloadsByMagazineAndByItselfWhenEmpty) {
    load({"Gun3"});
    WeaponBehavior* rifle = weapon("Gun3");
    // The magazine holds 30, so this reload takes 20 rounds and the reserve drops from 150 to 130.
    rifle->bulletsLeft = 10;
    rifle->ammo = 150;
    press(inputs::reload);
    EXPECT_TRUE(sights->reloading);
    EXPECT_TRUE(rifle->CameraAnimationComponent->IsPlaying("CameraReloadMP5"));
    // Just before the reload time is up nothing has been added; unlike the shotgun's shells, the
    // rounds arrive all together at the end.
    w.seconds(rifle->reloadTime - 0.2);
    EXPECT_EQ(rifle->bulletsLeft, 10);
    w.seconds(0.3);
    EXPECT_EQ(rifle->bulletsLeft, 30);
    EXPECT_EQ(rifle->ammo, 130);

    // With fewer rounds in reserve than the magazine holds, the reload loads the 5 there are and
    // leaves the reserve at 0, not below it.
    rifle->bulletsLeft = 0;
    rifle->ammo = 5;
    w.frames(2);
    EXPECT_TRUE(sights->reloading) << "an empty magazine starts reloading by itself";
    w.seconds(rifle->reloadTime + 0.1);
    EXPECT_EQ(rifle->bulletsLeft, 5);
    EXPECT_EQ(rifle->ammo, 0);
}

TEST_F(LevelWeapons, SprintingLowersTheWeaponAndCancelsAnEarlyReload) {
    load({"Gun3"});
    standInForTheMotor();
    WeaponBehavior* rifle = weapon("Gun3");
    rifle->bulletsLeft = 10;
    rifle->ammo = 150;
    press(inputs::reload);
    ASSERT_TRUE(sights->reloading);
    // The resting position is noted first, so that the lowering can be measured as a distance from
    // it.
    const Vec3 hip = sights->gameObject().localPosition;
    sprint(true);
    // Well short of the reload's end, so the magazine must still hold its 10 rounds.
    w.seconds(0.4);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(rifle->bulletsLeft, 10) << "sprinting away early loads nothing";
    EXPECT_FALSE(rifle->canShoot);
    EXPECT_TRUE(rifle->sprintAnimState);
    // The clip's position follows the sprint: it moves forward while running and is back near its
    // start 0.6 seconds after stopping.
    EXPECT_GT(rifle->AnimationComponent->state("RifleSprinting")->normalizedTime(), 0.35f);
    EXPECT_NEAR(sights->sprintAmount(), 1, 1e-4);
    EXPECT_GT(glm::length(sights->gameObject().localPosition - hip), 0.03f);

    sprint(false);
    w.frames(1);
    EXPECT_TRUE(rifle->canShoot);
    // Stopping stamps the time at which the weapon began to recover; it may shoot again while the
    // sprint animation is still running back.
    EXPECT_NEAR(rifle->recoveryTime, w.e.time().time, 0.02);
    w.seconds(0.6);
    EXPECT_FALSE(rifle->sprintAnimState);
    EXPECT_LT(rifle->AnimationComponent->state("RifleSprinting")->normalizedTime(), 0.05f);
}

TEST_F(LevelWeapons, ADryGunClicksOncePerPress) {
    load({"Gun3"});
    WeaponBehavior* rifle = weapon("Gun3");
    // Both counts must be 0: with any reserve left, the empty magazine would start a reload
    // instead.
    rifle->bulletsLeft = 0;
    rifle->ammo = 0;
    w.frames(1);
    const int before = effectSounds(*rifle);
    w.e.input().setButton(inputs::fire, true);
    // The trigger is held for 20 frames and makes a single click; only letting go and pressing
    // again makes the second.
    w.frames(20);
    EXPECT_EQ(effectSounds(*rifle), before + 1);
    EXPECT_EQ(rifle->otherfx->lastOneShot, rifle->noammoSnd);
    w.e.input().setButton(inputs::fire, false);
    w.frames(1);
    press(inputs::fire);
    EXPECT_EQ(effectSounds(*rifle), before + 2);
}

TEST_F(LevelWeapons, TheCarbinesFireModeButtonCyclesBurstAutoSemi) {
    load({"Gun4"});
    WeaponBehavior* carbine = weapon("Gun4");
    struct Mode {
        bool semiAuto, burstFire;
    };
    ASSERT_TRUE(carbine->burstFire);
    // The carbine starts in burst, so three presses go through auto and semi and bring it back to
    // burst. Auto is the mode with both flags off.
    const Mode cycle[] = {{false, false}, {true, false}, {false, true}}; // auto, semi, burst
    for (const Mode& m : cycle) {
        const int clicks = effectSounds(*carbine);
        press(inputs::fireMode);
        EXPECT_EQ(carbine->semiAuto, m.semiAuto);
        EXPECT_EQ(carbine->burstFire, m.burstFire);
        EXPECT_EQ(effectSounds(*carbine), clicks + 1);
    }
    // Held down, the button switches once.
    w.e.input().setButton(inputs::fireMode, true);
    // From burst, the one switch of a held button leads to auto, hence both flags off below.
    w.frames(10);
    w.e.input().setButton(inputs::fireMode, false);
    w.frames(1);
    EXPECT_FALSE(carbine->burstFire);
    EXPECT_FALSE(carbine->semiAuto);
}

TEST_F(LevelWeapons, AimingNarrowsTheViewAndTheSniperLooksThroughItsScope) {
    load({"Gun3", "Gun5"});
    auto* camera = w.find("Player/Camera")->getComponent<Camera>();
    // The view and the weapon's position at the hip are kept for comparison, as aiming changes
    // both and letting go must restore the view.
    const float hipFov = camera->fieldOfView;
    const Vec3 hip = sights->gameObject().localPosition;
    w.e.input().setButton(inputs::aim, true);
    w.seconds(0.4);
    EXPECT_TRUE(player->zoomed);
    EXPECT_NEAR(camera->fieldOfView, weapon("Gun3")->zoomFOV, 0.01f);
    EXPECT_LT(camera->fieldOfView, hipFov);
    EXPECT_GT(glm::length(sights->gameObject().localPosition - hip), 0.02f);
    // Aiming the rifle only narrows the view; the scope overlay belongs to the sniper.
    EXPECT_FALSE(w.find("HUD/Scope")->activeSelf());
    w.e.input().setButton(inputs::aim, false);
    w.seconds(0.4);
    EXPECT_FALSE(player->zoomed);
    EXPECT_NEAR(camera->fieldOfView, hipFov, 0.01f);

    switchTo(4);
    w.e.input().setButton(inputs::aim, true);
    w.seconds(0.4);
    EXPECT_NEAR(camera->fieldOfView, weapon("Gun5")->zoomFOV, 0.01f);
    EXPECT_TRUE(w.find("HUD/Scope")->activeSelf());
    // A reload ends aiming, and it stays ended while the button is held.
    weapon("Gun5")->bulletsLeft = 2;
    // With 2 rounds left there is room in the magazine, so the press really starts a reload.
    press(inputs::reload);
    // The button has been down since before the reload, so this is no new press and aiming must
    // not resume.
    w.e.input().setButton(inputs::aim, true);
    w.seconds(0.4);
    EXPECT_FALSE(player->zoomed);
    EXPECT_FALSE(w.find("HUD/Scope")->activeSelf());
}

TEST_F(LevelWeapons, TheKitsAmmoLabelsFollowTheHeldWeaponAndStayHiddenInTheLevel) {
    load({"Gun1", "Katana"});
    auto* label = w.find("HUD/KitAmmo")->getComponent<AmmoLabel>();
    auto* shadow = w.find("HUD/KitAmmo/Shadow")->getComponent<AmmoLabel>();
    WeaponBehavior* shotgun = weapon("Gun1");
    // The label and its shadow each carry the magazine count and the reserve; one is checked on
    // each, and the text joins them as "left / reserve".
    EXPECT_EQ(label->ammoGui, shotgun->bulletsLeft);
    EXPECT_EQ(shadow->ammoGui2, shotgun->ammo);
    EXPECT_EQ(label->guiTextComponent->text, std::to_string(shotgun->bulletsLeft) + " / " + std::to_string(shotgun->ammo));
    // The mission HUD shows the counts; the level turns the kit's own display off.
    EXPECT_FALSE(label->guiTextComponent->enabled());
    EXPECT_FALSE(shadow->guiTextComponent->enabled());
    // Slot 6 is the katana, which sets the offsets of both labels.
    switchTo(6);
    EXPECT_FLOAT_EQ(label->horizontalOffsetAmt, 5); // a blade pushes the counter aside
    EXPECT_FLOAT_EQ(shadow->verticalOffsetAmt, 5);
}

} // namespace

namespace {

TEST_F(LevelWeapons, ABatchOfNoneStillReloadsOneShellAStepAndEnds) {
    // load() is not used here, because it lets time pass and the batch size has to be 0 before the
    // weapon starts.
    ASSERT_TRUE(w.e.loadScene(2));
    w.e.activatePendingScene();
    WeaponBehavior* shotgun = weapon("Gun1");
    shotgun->bulletsToReload = 0; // authored as none before the weapon starts
    w.seconds(2.1);
    inventory = w.find("Player/Camera/Weapons")->getComponent<WeaponInventory>();
    // Starting the weapon raised the batch from 0 to 1, so each reload step moves at least one
    // shell.
    EXPECT_EQ(shotgun->bulletsToReload, 1);
    shotgun->bulletsLeft = 5;
    // From 5 shells, one goes in with the press and one more after a single reloadTime, which
    // fills the gun at 7.
    press(inputs::reload); // would never return with a batch of none
    EXPECT_EQ(shotgun->bulletsLeft, 6);
    w.seconds(shotgun->reloadTime + 0.05);
    EXPECT_EQ(shotgun->bulletsLeft, 7);
}

} // namespace

namespace {

TEST_F(LevelWeapons, TheGrenadeButtonThrowsOffHandAndTheGunComesBackQuickly) {
    load({"Gun1", "Grenade1"});
    WeaponBehavior* shotgun = weapon("Gun1");
    WeaponBehavior* grenade = weapon("Grenade1");
    ASSERT_EQ(inventory->current(), 0);
    // The starting count is read from the scene, so the test relies only on one grenade being
    // used.
    const int grenades = grenade->ammo;
    w.e.input().setButton(inputs::grenade, true);
    w.frames(2);
    EXPECT_TRUE(inventory->offhandThrowActive);
    // Slot 8 is Grenade1, drawn while the button is still held.
    EXPECT_EQ(inventory->current(), 8) << "the grenade comes up at once";
    w.seconds(0.6); // held: the pull builds up
    EXPECT_GT(grenade->fireHoldMult, 0.2f);
    w.e.input().setButton(inputs::grenade, false);
    // Letting go throws the grenade; the loop then waits until the off-hand throw is over and the
    // gun is back, for at most 180 frames.
    for (int i = 0; i < 180 && inventory->offhandThrowActive; ++i) w.frames(1);
    EXPECT_EQ(grenade->ammo, grenades - 1);
    EXPECT_EQ(inventory->current(), 0) << "the shotgun is back";
    // The quick return is the shotgun's normal ready time scaled by its off-hand modifier. The
    // flag that asked for it is cleared by that draw, so a later ordinary switch gets the full
    // time.
    EXPECT_NEAR(shotgun->readyTimeAmt, shotgun->readyTime * shotgun->offhandThrowReadyMod, 1e-5);
    EXPECT_FALSE(shotgun->isOffhandThrow) << "consumed by the draw";
}

} // namespace
