#include <gtest/gtest.h>

#include "mission/remove_body.hpp"
#include "mission_world.hpp"
#include "platform/kit/arrow_projectile.hpp"

using namespace sf;

namespace {

class Bodies : public ::testing::Test {
protected:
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
    ArrowProjectile* hidden = arrow("HiddenArrow", limb, false);
    w.frames(1);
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

} // namespace
