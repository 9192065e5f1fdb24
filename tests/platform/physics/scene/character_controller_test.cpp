// The character controller standing, stepping up a ledge and walking into a trigger.
#include <gtest/gtest.h>

#include "platform/physics/scene/character_controller.hpp"
#include "tests/platform/physics/scene/scene_physics_fixture.hpp"

namespace sf::test {
namespace {

TEST_F(ScenePhysicsTest, CharacterStandsStepsUpAndIsSeenByTriggers) {
    load("character.json");
    GameObject& hero = object("Hero");
    CharacterController& cc = component<CharacterController>("Hero");

    // Dropped from half a metre, it comes to stand on the floor, no deeper than its skin.
    const std::uint32_t flags = cc.Move({0, -1, 0});
    EXPECT_TRUE(flags & CharacterController::CollidedBelow);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_GE(hero.position().y, 0.0f);
    EXPECT_LE(hero.position().y, cc.skinWidth + 0.01f);

    // Walk along +z at 5 m/s with a little gravity; the 0.2 m ledge spans z 3..5.
    float heightOnLedge = -1;
    bool entered = false;
    for (int i = 0; i < 100 && !entered; ++i) {
        cc.Move({0, -0.05f, 0.1f});
        frames(1);
        if (hero.position().z > 3.8f && hero.position().z < 4.2f) heightOnLedge = hero.position().y;
        for (const std::string& line : heard()) entered = entered || line == "zone enter Hero";
    }
    EXPECT_NEAR(heightOnLedge, 0.2f, 0.05f) << "stepped up onto the ledge";
    EXPECT_TRUE(entered);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.velocity().z, 5.0f, 0.01f);
}

TEST_F(ScenePhysicsTest, CharacterIsStoppedByWallsOfItsLayersOnly) {
    load("character.json");
    GameObject& hero = object("Hero");
    CharacterController& cc = component<CharacterController>("Hero");
    // A 1 m high step is a wall.
    GameObject& wall = object("Ledge");
    wall.localScale.y = 5; // 1 m high, rebuilt at the next step
    wall.localPosition.y = 0.5f;
    frames(1);
    for (int i = 0; i < 60; ++i) cc.Move({0, -0.05f, 0.1f});
    EXPECT_NEAR(hero.position().z, 3.0f - 0.4f, 0.1f);
    // On a layer that does not collide with the character's, the wall lets it through.
    physics.world().setLayersCollide(0, 6, false);
    wall.layer = 6;
    frames(1);
    for (int i = 0; i < 30; ++i) cc.Move({0, -0.05f, 0.1f});
    EXPECT_GT(hero.position().z, 5.0f);
}

} // namespace
} // namespace sf::test
