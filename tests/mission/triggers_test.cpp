/*
 * Puts colliders into trigger volumes by hand and checks what the volumes' components do on enter,
 * stay and exit. The first tests use the small mission scene, and the others build each volume in
 * code around a player and an enemy body. Placing a contact only records it, so frames must run
 * before the result is read. Several tests send the enemy in first to tell triggers that check for
 * the player from those that react to anyone.
 */
#include <gtest/gtest.h>

#include "mission/activate_effects.hpp"
#include "mission/door_trigger.hpp"
#include "mission/edge_climb_trigger_activate.hpp"
#include "mission/load_scene.hpp"
#include "mission/make_map_object.hpp"
#include "mission/mission_complete_trigger.hpp"
#include "mission_world.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/log.hpp"
#include "platform/core/render_models.hpp"

using namespace sf;

namespace {

using ObjectiveTriggers = missiontest::MissionScene;

TEST_F(ObjectiveTriggers, CollectingAtOneItemQuietsTheOtherWhichStays) {
    inside("Item");
    w.frames(2);
    tapUse();
    ASSERT_TRUE(gm->isCollected);
    // The item is already collected, so standing in the second one must raise neither the prompt
    // nor the use button.
    inside("Item2");
    w.frames(3);
    EXPECT_FALSE(action());
    EXPECT_FALSE(prompt().enabled());
    ASSERT_NE(w.find("Item2"), nullptr);
    EXPECT_FALSE(w.find("Item2")->destroyPending());
}

TEST_F(ObjectiveTriggers, OnlyThePlayerCollectsAndLeavingHidesThePrompt) {
    Collider& enemy = w.body("Enemy");
    inside("Item", true, &enemy);
    // Use is held for the whole contact, so a missing press cannot be the reason that nothing is
    // collected.
    useHeld(true);
    w.frames(3);
    EXPECT_FALSE(gm->isCollected);
    EXPECT_FALSE(action());
    // Use has to be up before the player enters, or the held button could collect the item and
    // leave no prompt to check.
    useHeld(false);
    inside("Item");
    w.frames(2);
    EXPECT_TRUE(prompt().enabled());
    inside("Item", false);
    w.frames(2);
    EXPECT_FALSE(prompt().enabled());
    EXPECT_FALSE(action());
}

TEST_F(ObjectiveTriggers, APlantedSiteLeavesTheMinimapWhenAnythingIsInside) {
    EXPECT_TRUE(w.minimap.isRegistered(*w.find("BombSite")));
    EXPECT_TRUE(w.minimap.isRegistered(*w.find("HackPoint")));
    // Sets the state directly, without playing through the collecting and planting.
    gm->isCollected = gm->isPlanted = true;
    Collider& enemy = w.body("Enemy");
    inside("BombSite", true, &enemy);
    w.frames(1);
    // The pair is already listed as inside, so this brings no second enter, and the frames that
    // follow deliver stay events.
    inside("BombSite", true, &enemy);
    w.frames(2);
    EXPECT_FALSE(w.minimap.isRegistered(*w.find("BombSite")));
    EXPECT_TRUE(w.minimap.isRegistered(*w.find("HackPoint")));
    EXPECT_FALSE(action()); // not the player: the use button stays quiet
}

// Small volumes built in code, with the mission state where a trigger needs it.
class SetPieceTriggers : public ::testing::Test {
protected:
    GameObject* volume(const char* name) {
        GameObject* o = w.e.createObject(name);
        o->addComponent<BoxCollider>()->setTrigger(true);
        return o;
    }
    void in(GameObject* v, Collider& who, bool inside = true) {
        w.contacts.place(*v, who, inside);
        // Events come with a physics step and not from place itself, so the frames run here and
        // callers can check at once.
        w.frames(2);
    }
    missiontest::MissionWorld w;
    // Both initializers create objects through w, so w must stay declared above them.
    Collider& player = w.body("Player");
    Collider& enemy = w.body("Enemy");
};

TEST_F(SetPieceTriggers, DoorOpensForThePlayerAndCloseStaysSet) {
    GameObject* v = volume("Door");
    auto* anim = v->addComponent<Animator>();
    v->addComponent<DoorTrigger>();
    ScopedLogCapture log;
    in(v, enemy);
    EXPECT_FALSE(anim->getBool("Open"));
    EXPECT_TRUE(log.lines().empty());
    in(v, player);
    EXPECT_TRUE(log.contains("Collide"));
    EXPECT_TRUE(anim->getBool("Open"));
    in(v, player, false);
    EXPECT_TRUE(anim->getBool("Close"));
    EXPECT_FALSE(anim->getBool("Open"));
    in(v, player);
    EXPECT_TRUE(anim->getBool("Open"));
    // Entering sets Open but does not clear Close, so after one full pass through the door both
    // flags are true.
    EXPECT_TRUE(anim->getBool("Close"));
}

TEST_F(SetPieceTriggers, AnEnemyLoadsTheSceneJustAsThePlayerWould) {
    // The index needs a scene behind it before the trigger asks for level 5.
    w.e.registerScene(5, std::string(SF_MISSION_FIXTURES) + "/empty.json");
    GameObject* v = volume("Exit");
    v->addComponent<LoadScene>()->level = 5;
    ScopedLogCapture log;
    in(v, enemy);
    EXPECT_TRUE(log.contains("Loading Level"));
    // The old scene's objects went with the load, so the volume and both bodies must not be used
    // from here on.
    EXPECT_EQ(w.e.scene().buildIndex(), 5);
}

TEST_F(SetPieceTriggers, EffectsPlayForThePlayerAndStopWhenAnythingLeaves) {
    GameObject* v = volume("Steam");
    auto* sound = v->addComponent<AudioSource>();
    auto* fx = w.e.createObject("SteamFx")->addComponent<ParticleSystem>();
    v->addComponent<ActivateEffects>()->particleEffect = fx;
    in(v, enemy);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(sound->playCount, 0);
    in(v, player);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(sound->playCount, 1);
    // An exit is delivered only for a contact reported inside before, so the enemy's earlier entry
    // is what makes this event happen.
    in(v, enemy, false); // the player is still inside
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(sound->stopCount, 1);
}

TEST_F(SetPieceTriggers, EdgeClimbSwitchesOnItsVolumeForAnyone) {
    GameObject* v = volume("Ledge");
    auto* climb = w.e.createObject("Climb")->addComponent<BoxCollider>();
    // Switched off first, so that the check at the end can pass only if the trigger turned it on.
    climb->setEnabled(false);
    v->addComponent<EdgeClimbTriggerActivate>()->triggerToActivate = climb;
    in(v, enemy);
    EXPECT_TRUE(climb->enabled());
}

TEST_F(SetPieceTriggers, CompletionZoneCompletesForThePlayerOnly) {
    auto* gm = w.e.createObject("GM")->addComponent<GameManager>();
    GameObject* v = volume("Roof");
    v->addComponent<MissionCompleteTrigger>();
    // Gives the manager and the trigger a frame to start before the first contact.
    w.frames(1);
    in(v, enemy);
    EXPECT_FALSE(gm->isMissionComplete);
    in(v, player);
    EXPECT_TRUE(gm->isMissionComplete);
    w.frames(1);
    EXPECT_EQ(w.e.time().timeScale, 0.0f);
}

TEST_F(SetPieceTriggers, MarkersRegisterOnlyAtStartAndLeaveWhenDisabled) {
    auto* icon = w.e.createObject("Icon")->addComponent<Image>();
    GameObject* a = w.e.createObject("A");
    GameObject* b = w.e.createObject("B");
    a->addComponent<makeMapObject>()->image = icon;
    b->addComponent<makeMapObject>()->image = icon;
    w.frames(1);
    EXPECT_EQ(w.minimap.mapObjects().size(), 2u);
    a->setActive(false);
    // No frame has run since the object was hidden, so the marker must leave the minimap at once.
    EXPECT_FALSE(w.minimap.isRegistered(*a));
    a->setActive(true);
    // Two frames would be enough for a fresh component to start and register, but this one has
    // already started.
    w.frames(2);
    EXPECT_FALSE(w.minimap.isRegistered(*a)); // hidden and shown again: stays off the minimap
    EXPECT_TRUE(w.minimap.isRegistered(*b));
    w.e.destroy(b);
    // Destruction waits for the end of a frame, so the marker is looked for only after one has
    // run.
    w.frames(1);
    EXPECT_TRUE(w.minimap.mapObjects().empty());
}

} // namespace
