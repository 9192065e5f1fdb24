/*
 * Follows a kill from the static isDie flag, which stays up for two seconds, to the removal of the
 * body after its stay time. Most tests put a RemoveBody straight on an object, and the last one
 * kills an enemy through its health component instead. A new remover needs a frame to start, so
 * each test runs one before it counts seconds.
 */
#include <gtest/gtest.h>

#include "mission/remove_body.hpp"
#include "mission_world.hpp"
#include "platform/kit/arrow_projectile.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"

using namespace sf;

namespace {

class Bodies : public ::testing::Test {
protected:
    // The flag is static and outlives each test's world, so it is cleared on both sides to keep
    // one test's kill out of the next.
    void SetUp() override { RemoveBody::isDie = false; }
    void TearDown() override { RemoveBody::isDie = false; }
    // A dead enemy's body, as the enemy's health component puts it in the world.
    RemoveBody* body(const std::string& name, bool enabled = true) {
        GameObject* o = w.e.createObject(name);
        auto* remover = o->addComponent<RemoveBody>();
        remover->setEnabled(enabled);
        return remover;
    }
    // A stuck arrow: a kinematic body with a trigger box, under `parent`.
    ArrowProjectile* arrow(const std::string& name, GameObject* parent, bool active = true) {
        GameObject* o = w.e.createObject(name, parent);
        o->addComponent<Rigidbody>()->setKinematic(true);
        o->addComponent<BoxCollider>()->setTrigger(true);
        // A hidden arrow is already inactive when ArrowProjectile is added, yet the test later
        // expects its body and box to be set loose.
        o->setActive(active);
        return o->addComponent<ArrowProjectile>();
    }
    missiontest::MissionWorld w;
};

TEST_F(Bodies, TwoKillsOneSecondApartShowTheBannerForTwoSecondsFromTheFirst) {
    body("First");
    w.frames(1);
    EXPECT_TRUE(RemoveBody::isDie);
    w.seconds(1);
    body("Second");
    w.frames(1);
    // With the single frames this comes to about 1.93 s after the first body, so the banner is
    // close to its end.
    w.seconds(0.9);
    EXPECT_TRUE(RemoveBody::isDie);
    w.seconds(0.2); // 2 s after the first kill
    EXPECT_FALSE(RemoveBody::isDie);
    w.seconds(1.5); // the second kill's end does not set it again
    EXPECT_FALSE(RemoveBody::isDie);
}

TEST_F(Bodies, AfterItsStayTimeTheBodyGoesAndLeavesItsPickupAndArrows) {
    RemoveBody* remover = body("Body");
    GameObject* b = &remover->gameObject();
    GameObject* gun = w.e.createObject("GunPickup", b);
    remover->GunPickup = gun;
    GameObject* limb = w.e.createObject("Limb", b);
    ArrowProjectile* stuck = arrow("Arrow", b);
    // Two levels down and inactive, so a search of direct children or of active objects alone
    // would miss it.
    ArrowProjectile* hidden = arrow("HiddenArrow", limb, false);
    w.frames(1);
    // No stay time is set on this remover, so its default applies, which the two waits place at
    // about 15 s.
    w.seconds(14.9);
    ASSERT_NE(w.find("Body"), nullptr);
    EXPECT_EQ(gun->parent(), b);
    w.seconds(0.2);
    EXPECT_EQ(w.find("Body"), nullptr);
    EXPECT_EQ(w.find("GunPickup"), gun);
    EXPECT_EQ(gun->parent(), nullptr);
    for (ArrowProjectile* a : {stuck, hidden}) {
        SCOPED_TRACE(a->gameObject().name);
        EXPECT_EQ(a->gameObject().parent(), nullptr);
        EXPECT_FALSE(a->body()->isKinematic());
        EXPECT_FALSE(a->box()->isTrigger());
        EXPECT_EQ(a->gameObject().tag, "Usable");
        EXPECT_TRUE(a->falling);
    }
    EXPECT_FALSE(hidden->gameObject().activeSelf()); // loose, but still hidden
}

TEST_F(Bodies, ABodyStaysWhileTheGameClockIsStopped) {
    body("Body");
    w.frames(1);
    w.e.time().timeScale = 0;
    w.seconds(20);
    EXPECT_NE(w.find("Body"), nullptr);
    EXPECT_TRUE(RemoveBody::isDie); // the kill sequence waits on game time too
    w.e.time().timeScale = 1;
    // The 20 s with the clock stopped used up none of the stay time.
    w.seconds(15.1);
    EXPECT_EQ(w.find("Body"), nullptr);
}

TEST_F(Bodies, ADisabledRemoverDoesNothing) {
    body("Body", false);
    w.frames(1);
    EXPECT_FALSE(RemoveBody::isDie);
    w.seconds(16);
    EXPECT_NE(w.find("Body"), nullptr);
}

TEST_F(Bodies, AKilledEnemyLeavesItsBodyForItsStayTimeOrForGood) {
    for (bool removeBody : {true, false}) {
        SCOPED_TRACE(removeBody ? "removed" : "kept");
        RemoveBody::isDie = false;
        GameObject* enemy = w.e.createObject("Enemy");
        enemy->addComponent<NpcController>();
        auto* health = enemy->addComponent<NpcHealth>();
        health->removeBody = removeBody;
        health->bodyStayTime = 5;
        enemy->addComponent<RemoveBody>()->setEnabled(false); // as the enemy prefab carries it
        w.frames(1);
        EXPECT_FALSE(RemoveBody::isDie);
        w.seconds(3);
        // The stay time counts from this hit and not from the enemy's creation: the enemy is
        // already 3 s old and must still be there 4.9 s later.
        health->ApplyDamage(150, {0, 0, 1}, {0, 1, -5}, nullptr, true, false, nullptr, 0);
        w.frames(1);
        EXPECT_EQ(RemoveBody::isDie, removeBody);
        w.seconds(4.9);
        EXPECT_NE(w.find("Enemy"), nullptr);
        w.seconds(0.2); // 5 s after the kill
        EXPECT_EQ(w.find("Enemy") == nullptr, removeBody);
        // Lookups go by name, so a kept body has to go before another enemy called the same is
        // made.
        if (!removeBody) w.e.destroy(enemy);
        w.frames(1);
    }
}

} // namespace
