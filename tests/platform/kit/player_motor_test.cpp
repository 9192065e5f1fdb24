// The player prefab in a small world: a floor, a wall five and a half metres ahead, and a low
// roof off to the side. Input goes in through the engine's input state, as the devices feed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/camera_rig.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_motor.hpp"
#include "platform/kit/register.hpp"
#include "platform/physics/scene/character_controller.hpp"
#include "platform/physics/scene/register.hpp"
#include "platform/physics/scene/scene_physics.hpp"

using namespace sf;

namespace {

class PlayerWorldTest : public ::testing::Test {
protected:
    PlayerWorldTest() {
        registerPhysicsComponents();
        registerKitComponents();
        EXPECT_TRUE(engine.loadSceneFile(std::string(SF_KIT_FIXTURES) + "/walk.json"));
        engine.activatePendingScene();
        player = engine.scene().find("Player");
        pivot = engine.scene().find("Player/CameraPivot");
        motor = player->getComponent<PlayerMotor>();
        look = player->getComponent<LookController>();
        frames(30); // drop onto the floor
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
    }
    Input& in() { return engine.input(); }

    Engine engine;
    ScenePhysics physics{engine};
    GameObject* player = nullptr;
    GameObject* pivot = nullptr;
    PlayerMotor* motor = nullptr;
    LookController* look = nullptr;
};

TEST_F(PlayerWorldTest, PrefabIsAssembled) {
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(look->cameraPivot, pivot);
    EXPECT_EQ(motor->capsule(), player->getComponent<CharacterController>());
    EXPECT_FLOAT_EQ(pivot->getComponent<Camera>()->fieldOfView, 65);
    EXPECT_EQ(pivot->getComponent<CameraRig>()->playerObj, player);
    EXPECT_TRUE(motor->grounded);
    // Resting on the floor, off it by the controller's skin.
    EXPECT_NEAR(player->position().y, player->getComponent<CharacterController>()->skinWidth, 0.02f);
}

TEST_F(PlayerWorldTest, WalksForwardAndStopsAtTheWall) {
    const Vec3 start = player->position();
    in().setAxis(inputs::moveY, 1);
    frames(60);
    // One second at the walking speed.
    EXPECT_NEAR(player->position().z - start.z, motor->walkSpeed, 0.05f);
    EXPECT_NEAR(player->position().x, start.x, 1e-3f);
    EXPECT_TRUE(motor->grounded);
    EXPECT_TRUE(motor->moving);
    EXPECT_FALSE(motor->sprintActive);
    EXPECT_NEAR(motor->velocity.z, motor->walkSpeed, 0.05f);

    frames(60);
    // The wall's face is at z 5.5; the capsule's radius and skin keep it off.
    EXPECT_NEAR(player->position().z, 5.5f - 0.4f - 0.08f, 0.05f);
    EXPECT_TRUE(motor->grounded);
    EXPECT_NEAR(motor->velocity.z, 0, 0.05f);

    in().setAxis(inputs::moveY, 0);
    frames(1);
    EXPECT_FALSE(motor->moving);
}

TEST_F(PlayerWorldTest, SprintsOnlyWhenHeldAndGoesFaster) {
    const float z0 = player->position().z;
    in().setAxis(inputs::moveY, 1);
    in().setButton(inputs::sprint, true);
    frames(30);
    EXPECT_TRUE(motor->sprintActive);
    EXPECT_NEAR(player->position().z - z0, motor->sprintSpeed * 0.5f, 0.05f);
    // A reload cancels the sprint until the button is let go.
    motor->cancelSprint = true;
    frames(1);
    EXPECT_FALSE(motor->sprintActive);
    in().setButton(inputs::sprint, false);
    frames(1);
    in().setButton(inputs::sprint, true);
    frames(1);
    EXPECT_TRUE(motor->sprintActive);
}

TEST_F(PlayerWorldTest, JumpLiftsAndLands) {
    const float y0 = player->position().y;
    in().setButton(inputs::jump, true);
    frames(1);
    in().setButton(inputs::jump, false);
    EXPECT_TRUE(motor->jumping);
    EXPECT_FALSE(motor->grounded);
    float top = y0;
    int airborne = 1;
    for (; airborne < 120 && !motor->grounded; ++airborne) {
        frames(1);
        top = std::max(top, player->position().y);
    }
    EXPECT_NEAR(top - y0, motor->jumpHeight, 0.1f);
    EXPECT_NEAR(airborne / 60.0f, 0.63f, 0.1f);
    EXPECT_TRUE(motor->grounded);
    EXPECT_FALSE(motor->jumping);
    EXPECT_NEAR(player->position().y, y0, 0.02f);
}

TEST_F(PlayerWorldTest, CrouchesUnderTheRoofAndCannotStandThere) {
    in().setButton(inputs::crouch, true);
    frames(1);
    in().setButton(inputs::crouch, false);
    frames(20);
    EXPECT_TRUE(motor->crouched);
    EXPECT_FLOAT_EQ(player->getComponent<CharacterController>()->height, motor->crouchHeight);
    EXPECT_NEAR(pivot->localPosition.y, motor->crouchHeight - 0.1f, 1e-3f);

    // Crouched, the player fits under the roof (underside at 1.5 m), standing it would not.
    player->rotate({0, -90, 0}, Space::World); // face -x, towards the roof
    in().setAxis(inputs::moveY, 1);
    frames(150);
    in().setAxis(inputs::moveY, 0);
    EXPECT_LT(player->position().x, -4.5f);
    in().setButton(inputs::crouch, true);
    frames(1);
    in().setButton(inputs::crouch, false);
    frames(20);
    EXPECT_TRUE(motor->crouched);
    EXPECT_LT(player->position().y, 0.1f);

    // Back out in the open it stands up again.
    in().setAxis(inputs::moveY, -1);
    frames(150);
    in().setAxis(inputs::moveY, 0);
    in().setButton(inputs::crouch, true);
    frames(1);
    in().setButton(inputs::crouch, false);
    frames(20);
    EXPECT_FALSE(motor->crouched);
    EXPECT_FLOAT_EQ(player->getComponent<CharacterController>()->height, motor->standHeight);
    EXPECT_NEAR(pivot->localPosition.y, motor->standingCamHeight, 0.05f);
}

TEST_F(PlayerWorldTest, LookTurnsTheBodyAndTiltsTheCamera) {
    in().setAxis(inputs::lookX, 90);
    in().setAxis(inputs::lookY, 30);
    frames(1);
    in().setAxis(inputs::lookX, 0);
    in().setAxis(inputs::lookY, 0);
    EXPECT_NEAR(player->eulerAngles().y, 90, 1e-3f);
    EXPECT_NEAR(look->inputY, 30, 1e-3f);
    EXPECT_NEAR(deltaAngle(0, pivot->localEulerAngles().x), -30, 1e-3f); // up is negative x
    EXPECT_NEAR(pivot->forward().y, std::sin(glm::radians(30.0f)), 1e-3f);

    // Walking goes where the body faces: +x now.
    const Vec3 start = player->position();
    in().setAxis(inputs::moveY, 1);
    frames(30);
    in().setAxis(inputs::moveY, 0);
    EXPECT_NEAR(player->position().x - start.x, motor->walkSpeed * 0.5f, 0.05f);
    EXPECT_NEAR(player->position().z, start.z, 0.01f);

    // Pitch stops at the limit either way; invert and sensitivity shape the input.
    in().setAxis(inputs::lookY, 200);
    frames(1);
    EXPECT_FLOAT_EQ(look->inputY, 85);
    in().setAxis(inputs::lookY, -400);
    frames(1);
    EXPECT_FLOAT_EQ(look->inputY, -85);
    look->invert = true;
    look->sensitivity = 0.5f;
    in().setAxis(inputs::lookY, -20);
    frames(1);
    EXPECT_NEAR(look->inputY, -75, 1e-3f);
}

TEST_F(PlayerWorldTest, StandsStillAtTimeScaleZero) {
    const Vec3 start = player->position();
    const float yaw = player->eulerAngles().y;
    engine.time().timeScale = 0;
    in().setAxis(inputs::moveY, 1);
    in().setAxis(inputs::lookX, 45);
    in().setButton(inputs::jump, true);
    frames(30);
    EXPECT_EQ(player->position(), start);
    EXPECT_EQ(player->eulerAngles().y, yaw);
    // The clock resumes: it walks and turns again.
    engine.time().timeScale = 1;
    frames(1);
    EXPECT_NE(player->position(), start);
    EXPECT_NEAR(deltaAngle(yaw, player->eulerAngles().y), 45, 1e-3f);
}

} // namespace
