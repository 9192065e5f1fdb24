// Rigid bodies: momentum from forces, impulses and torques; flags; poses; determinism.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/physics/physics_fixture.hpp"

namespace sf::test {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, ForceImpulseAndTorqueChangeMomentumAsExpectedInOneStep) {
    const float dt = kPhysicsStep;
    const float mass = 2.0f;
    // A unit cube of mass 2 has the moment of inertia m * (1 + 1) / 12 about each axis.
    const float inertia = mass * 2.0f / 12.0f;
    enum class Push { Force, Impulse, ForceAtPoint, RelativeTorque };
    struct Case {
        const char* name;
        Push push;
        glm::vec3 amount, point;
        glm::vec3 velocity, angularVelocity;
    };
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));  // local +Y is world -X
    const Case cases[] = {
        {"force", Push::Force, {10, 0, 0}, {}, {10 * dt / mass, 0, 0}, {}},
        {"impulse", Push::Impulse, {0, 4, 0}, {}, {0, 2, 0}, {}},
        // Off-centre: the same linear change, plus a turn from r x F with r = +Y and F = +X.
        {"force at point", Push::ForceAtPoint, {10, 0, 0}, {0, 0.5f, 0}, {10 * dt / mass, 0, 0},
         {0, 0, -0.5f * 10 * dt / inertia}},
        {"relative torque", Push::RelativeTorque, {0, 3, 0}, {}, {}, {-3 * dt / inertia, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        ColliderDesc cube = boxAt({0, 0, 0}, {0.5f, 0.5f, 0.5f});
        if (c.push == Push::RelativeTorque) cube.pose.rotation = turned;
        const BodyId body = w.addBody(cube, floating(mass));
        switch (c.push) {
        case Push::Force: w.addForce(body, c.amount); break;
        case Push::Impulse: w.addImpulse(body, c.amount); break;
        case Push::ForceAtPoint: w.addForceAtPoint(body, c.amount, c.point); break;
        case Push::RelativeTorque: w.addRelativeTorque(body, c.amount); break;
        }
        w.step();
        expectNear(w.velocity(body), c.velocity, 1e-4f);
        expectNear(w.angularVelocity(body), c.angularVelocity, 1e-3f);
        w.step();
        expectNear(w.velocity(body), c.velocity, 1e-4f);  // the force lasted one step only
    }
}

TEST_F(BodyTest, AngularSpeedIsCapped) {
    BodyDesc spin = floating();
    spin.maxAngularVelocity = 10.0f;
    const BodyId body = world.addBody(sphereAt({0, 0, 0}, 0.5f), spin);
    world.setAngularVelocity(body, {0, 50, 0});
    world.step();
    EXPECT_NEAR(glm::length(world.angularVelocity(body)), 10.0f, 1e-3f);
    world.setMaxAngularVelocity(body, 20.0f);
    world.setAngularVelocity(body, {0, 15, 0});
    world.step();
    EXPECT_NEAR(glm::length(world.angularVelocity(body)), 15.0f, 1e-3f);
}

TEST_F(BodyTest, RestsOnTheFloorUnlessCollisionIsIgnoredOrLayersDoNotCollide) {
    struct Case {
        const char* name;
        bool ignore;
        bool separateLayers;
        bool fallsThrough;
    };
    const Case cases[] = {{"rests", false, false, false},
                          {"ignored pair", true, false, true},
                          {"layers apart", false, true, true}};
    for (const Case& c : cases) {
        PhysicsWorld w;
        const ColliderId floor = w.addCollider(boxAt({0, -0.5f, 0}, {10, 0.5f, 10}, 0));
        const BodyId box = w.addBody(boxAt({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 9), BodyDesc{});
        if (c.ignore) w.ignoreCollision(floor, w.colliderOf(box));
        if (c.separateLayers) w.setLayersCollide(0, 9, false);
        for (int i = 0; i < 100; ++i) w.step();
        EXPECT_EQ(w.pose(box).position.y < -1.0f, c.fallsThrough) << c.name;
        if (!c.fallsThrough) {
            EXPECT_NEAR(w.pose(box).position.y, 0.5f, 0.02f) << c.name;
        }
    }
}

// New colliders wait to join the broadphase until it is next used, many together. Crates put
// in before the floor tiles under them (so each pair is found by the tile) land on them, and
// a ray cast before any step already meets the tiles; one tile goes in on its own, three
// hundred as one batch.
TEST_F(BodyTest, CratesLandOnAndRaysMeetFloorTilesAddedAfterThem) {
    for (const int tiles : {1, 300}) {
        PhysicsWorld w;
        std::vector<BodyId> crates;
        for (int i = 0; i < 3; ++i) crates.push_back(w.addBody(boxAt({i * 2.0f, 1, 0}, glm::vec3(0.25f)), BodyDesc{}));
        // Tiles of 1 x 1 along x from -0.5 (or one tile wide enough for all three crates).
        for (int i = 0; i < tiles; ++i) {
            const float width = tiles == 1 ? 8.0f : 1.0f;
            w.addCollider(boxAt({i * 1.0f - 0.5f + width / 2, -0.5f, 0}, {width / 2, 0.5f, 0.5f}));
        }
        WorldHit hit;
        ASSERT_TRUE(w.raycast({4.25f, 5, 0}, {0, -1, 0}, 10, kAllLayers, hit)) << tiles;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << tiles;
        for (int i = 0; i < 120; ++i) w.step();
        for (BodyId crate : crates) EXPECT_NEAR(w.pose(crate).position.y, 0.25f, 0.02f) << tiles;
    }
}

TEST_F(BodyTest, GravityKinematicAndTriggerFlagsSwitchAtRunTime) {
    const BodyId arrow = world.addBody(boxAt({0, 5, 0}, {0.05f, 0.05f, 0.4f}, 0, true), kinematic());
    addFloor();
    steps(10);
    expectNear(world.pose(arrow).position, {0, 5, 0}, 1e-6f);

    // Loose arrow: dynamic, solid, falling onto the floor and staying there.
    world.setKinematic(arrow, false);
    world.setTrigger(world.colliderOf(arrow), false);
    EXPECT_FALSE(world.isKinematic(arrow));
    EXPECT_TRUE(world.usesGravity(arrow));
    steps(150);
    EXPECT_NEAR(world.pose(arrow).position.y, 0.05f, 0.03f);

    const BodyId drifting = world.addBody(sphereAt({5, 5, 5}, 0.5f), BodyDesc{});
    world.setUseGravity(drifting, false);
    world.setVelocity(drifting, {1, 0, 0});
    steps(50);
    expectNear(world.pose(drifting).position, {6, 5, 5}, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyPushesAndInterpolates) {
    addFloor();
    const BodyId pusher = world.addBody(boxAt({-2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}), kinematic());
    const BodyId crate = world.addBody(boxAt({0, 0.5f, 0}, {0.4f, 0.4f, 0.4f}), BodyDesc{});
    for (int i = 1; i <= 50; ++i) {
        world.setPose(world.colliderOf(pusher), Pose{{-2.0f + 0.05f * static_cast<float>(i), 0.5f, 0}});
        world.step();
    }
    EXPECT_GT(world.pose(crate).position.x, 0.8f) << "pushed ahead of the pusher's face at x = 0.5";
    const Pose half = world.interpolatedPose(pusher, 0.5f);
    EXPECT_NEAR(half.position.x, 0.5f - 0.025f, 1e-5f);
    EXPECT_NEAR(world.interpolatedPose(pusher, 1.0f).position.x, 0.5f, 1e-5f);
    world.teleport(world.colliderOf(pusher), Pose{{9, 0.5f, 9}});
    EXPECT_NEAR(world.interpolatedPose(pusher, 0.0f).position.x, 9.0f, 1e-5f) << "no smear after a teleport";
}

TEST_F(BodyTest, BodiesFallAsleepAndWake) {
    addFloor();
    const BodyId box = world.addBody(boxAt({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}), BodyDesc{});
    steps(200);
    EXPECT_TRUE(world.isSleeping(box));
    world.addImpulse(box, {0, 5, 0});
    EXPECT_FALSE(world.isSleeping(box));
    world.step();
    EXPECT_GT(world.pose(box).position.y, 0.55f);
}

TEST(BodyDeterminism, SameInputsGiveTheSamePoses) {
    const auto run = [] {
        PhysicsWorld w;
        w.addCollider(boxAt({0, -0.5f, 0}, {10, 0.5f, 10}));
        std::vector<BodyId> bodies;
        for (int i = 0; i < 20; ++i) {
            const float f = static_cast<float>(i);
            bodies.push_back(w.addBody(boxAt({0.1f * f, 1.0f + 1.1f * f, 0.05f * f}, {0.5f, 0.5f, 0.5f}), BodyDesc{}));
        }
        for (int i = 0; i < 200; ++i) w.step();
        std::vector<float> out;
        for (BodyId b : bodies) {
            const Pose p = w.pose(b);
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.w});
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

} // namespace
} // namespace sf::test
