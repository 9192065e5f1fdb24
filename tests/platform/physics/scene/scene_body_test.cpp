// Rigid bodies through the Rigidbody component: gravity, pose write-back, forces, torques, the
// trigger-to-solid switch, ignored pairs, and the layer matrix read from content.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/log.hpp"
#include "tests/platform/physics/scene/scene_physics_fixture.hpp"

namespace sf::test {
namespace {

// Frames here advance the world by one step of 0.02 s each, which the expected values below rely
// on.
TEST_F(ScenePhysicsTest, AFallingBodyMovesItsObjectAndComesToRestOnTheFloor) {
    load("falling.json");
    GameObject& ball = object("Ball");
    frames(10);
    // Ten steps of semi-implicit Euler from rest: y = 5 - g dt^2 (1 + 2 + ... + 10).
    EXPECT_NEAR(ball.position().y, 5.0f - 9.81f * 0.02f * 0.02f * 55.0f, 0.01f);
    // Ten steps give a speed of about 9.81 x 0.2 = 1.96 m/s downwards, so the bound leaves some
    // slack.
    EXPECT_LT(component<Rigidbody>("Ball").velocity().y, -1.5f);

    // Halfway between steps the renderer's pose lies between the last two.
    const float before = ball.position().y;
    frames(1);
    const float after = ball.position().y;
    // Half of a 0.02 s step: time moves on for drawing while the body keeps its last stepped pose.
    // The ball is falling, so the drawn height must be under before and over after.
    engine.frame(0.01f);
    const float drawn = physics.interpolatedPose(component<Rigidbody>("Ball")).position.y;
    EXPECT_LT(drawn, before);
    EXPECT_GT(drawn, after);

    // Five seconds are ample for the fall and for settling at one radius, 0.5 m, above the floor.
    frames(250);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.02f);
}

// One change made to the scene in mid-fall, with the height at which the ball must end.
struct FallCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(Engine&, GameObject& platform, GameObject& ball)> afterTenSteps;
    float restingY;
};

class Falls : public ScenePhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Falls, WhereTheBallComesToRest) {
    load("falling.json");
    frames(10);
    // By now the ball has dropped only about 0.22 m, so the change reaches bodies that are already
    // simulated and not just their starting setup.
    GetParam().afterTenSteps(engine, object("Platform"), object("Ball"));
    frames(250);
    EXPECT_NEAR(object("Ball").position().y, GetParam().restingY, 0.03f);
}

// A rest at 0.5 is the ball's radius above the floor, so it went through the platform; 2.6 is a
// rest on the platform, whose top is then at 2.1. The kinematic case must stay where ten steps
// left it, at about 4.78.
INSTANTIATE_TEST_SUITE_P(
    ScenePhysics, Falls,
    ::testing::Values(FallCase{"ThroughATrigger", [](Engine&, GameObject&, GameObject&) {}, 0.5f},
                      FallCase{"OnATriggerMadeSolid",
                               [](Engine&, GameObject& p, GameObject&) { p.getComponent<BoxCollider>()->setTrigger(false); },
                               2.6f},
                      FallCase{"ThroughAnIgnoredFloor",
                               [](Engine& e, GameObject& p, GameObject& b) {
                                   // The platform has to be solid first; as a trigger it would let
                                   // the ball through anyway and the ignored pair would prove
                                   // nothing.
                                   p.getComponent<BoxCollider>()->setTrigger(false);
                                   physics::ignoreCollision(e, *b.getComponent<SphereCollider>(),
                                                            *p.getComponent<BoxCollider>());
                               },
                               0.5f},
                      FallCase{"HeldWhileKinematic",
                               [](Engine&, GameObject&, GameObject& b) { b.getComponent<Rigidbody>()->setKinematic(true); },
                               5.0f - 9.81f * 0.02f * 0.02f * 55.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct PushCase {
    const char* name;
    friend void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(Rigidbody&)> push;
    Vec3 velocity, angularVelocity; // after one step
};

class Pushes : public ScenePhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Pushes, VelocityAfterOneStep) {
    load("falling.json");
    Rigidbody& rb = component<Rigidbody>("Ball");
    rb.setUseGravity(false); // mass 2, a sphere of radius 0.5: inertia 2/5 m r^2 = 0.2
    // The push comes before the only step, so forces act for exactly 0.02 s while impulses and
    // velocity changes apply in full.
    GetParam().push(rb);
    frames(1);
    const Vec3 v = rb.velocity(), w = rb.angularVelocity();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[i], GetParam().velocity[i], 1e-3f) << "axis " << i;
        EXPECT_NEAR(w[i], GetParam().angularVelocity[i], 1e-3f) << "axis " << i;
    }
}

// With mass 2, a step of 0.02 s and inertia 0.2, a force of 10 gives 10 x 0.02 / 2 = 0.1, the same
// acceleration 0.2, and the same impulse 10 / 2 = 5. Off centre, r x J = (0, 0.5, 0) x (0, 0, 1) =
// (0.5, 0, 0), and 0.5 / 0.2 = 2.5 about x. Velocity changes ignore mass and inertia.
INSTANTIATE_TEST_SUITE_P(
    ScenePhysics, Pushes,
    ::testing::Values(
        PushCase{"Force", [](Rigidbody& r) { r.addForce({10, 0, 0}); }, {0.1f, 0, 0}, {0, 0, 0}},
        PushCase{"Acceleration", [](Rigidbody& r) { r.addForce({10, 0, 0}, ForceMode::Acceleration); }, {0.2f, 0, 0}, {0, 0, 0}},
        PushCase{"Impulse", [](Rigidbody& r) { r.addForce({10, 0, 0}, ForceMode::Impulse); }, {5, 0, 0}, {0, 0, 0}},
        PushCase{"VelocityChange", [](Rigidbody& r) { r.addForce({3, 0, 0}, ForceMode::VelocityChange); }, {3, 0, 0}, {0, 0, 0}},
        PushCase{"ForceOffCentreAlsoTurns",
                 [](Rigidbody& r) { r.addForceAtPosition({0, 0, 1}, r.gameObject().position() + Vec3(0, 0.5f, 0), ForceMode::Impulse); },
                 {0, 0, 0.5f}, {2.5f, 0, 0}},
        PushCase{"TorqueImpulse", [](Rigidbody& r) { r.addRelativeTorque({0, 1, 0}, ForceMode::Impulse); }, {0, 0, 0}, {0, 5, 0}},
        PushCase{"TorqueVelocityChange", [](Rigidbody& r) { r.addRelativeTorque({0, 2, 0}, ForceMode::VelocityChange); }, {0, 0, 0}, {0, 2, 0}},
        PushCase{"SpinCappedByMaxAngularVelocity",
                 [](Rigidbody& r) {
                     // The cap is lowered before the spin is set, and after one step the requested
                     // 10 must read 3.
                     r.maxAngularVelocity = 3;
                     r.setAngularVelocity({0, 10, 0});
                 },
                 {0, 0, 0}, {0, 3, 0}},
        PushCase{"KinematicBodiesIgnorePushes",
                 [](Rigidbody& r) {
                     // Made kinematic before the impulse, which would otherwise give the 5 m/s of
                     // the Impulse case.
                     r.setKinematic(true);
                     r.addForce({10, 0, 0}, ForceMode::Impulse);
                 },
                 {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScenePhysicsLayers, TheLayerMatrixComesFromContent) {
    Engine engine({.contentDir = std::string(SF_PHYSICS_SCENE_FIXTURES) + "/content_good"});
    ScenePhysics physics(engine);
    EXPECT_FALSE(physics.world().layersCollide(3, 4));
    EXPECT_FALSE(physics.world().layersCollide(9, 9));
    // Naming the pair 3 and 4 must not stop layer 3 from colliding with itself, whereas 9 is
    // switched off against itself.
    EXPECT_TRUE(physics.world().layersCollide(3, 3));
}

TEST(ScenePhysicsLayers, AMalformedMatrixIsRefusedWholeWithALineNamingTheFile) {
    // The capture has to exist before the engine and the physics are built, because the line is
    // logged during their construction.
    ScopedLogCapture log;
    Engine engine({.contentDir = std::string(SF_PHYSICS_SCENE_FIXTURES) + "/content_bad"});
    ScenePhysics physics(engine);
    // Exactly one line is expected; it must give the file and the index of the faulty entry, 1
    // being the second pair.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("content_bad/physics.json: ignoreLayerPairs[1]"), std::string::npos) << log.lines()[0];
    EXPECT_TRUE(physics.world().layersCollide(3, 4)) << "nothing of a faulty file applies";
}

} // namespace
} // namespace sf::test
