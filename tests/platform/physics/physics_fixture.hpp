/*
 * Makes collider and body descriptions for the tests and gives each test a world to add them to. A
 * test adds its layout, advances the world a step at a time, and compares the resulting vectors
 * axis by axis within a tolerance.
 */
#pragma once
// Small layouts shared by the physics tests.
#include <gtest/gtest.h>

#include "platform/physics/physics_world.hpp"

namespace sf::test {

inline ColliderDesc boxAt(glm::vec3 position, glm::vec3 halfExtents, int layer = 0, bool trigger = false) {
    ColliderDesc d;
    d.shape = BoxShape{halfExtents};
    d.pose.position = position;
    d.layer = layer;
    d.trigger = trigger;
    return d;
}

inline ColliderDesc sphereAt(glm::vec3 position, float radius, int layer = 0) {
    ColliderDesc d;
    d.shape = SphereShape{radius};
    d.pose.position = position;
    d.layer = layer;
    return d;
}

// Gravity, sleep and spin damping are off so that they do not alter the velocities a test works
// out by hand.
inline BodyDesc floating(float mass = 1.0f) {
    BodyDesc b;
    b.mass = mass;
    b.useGravity = false;
    b.allowSleep = false;
    b.angularDamping = 0.0f;
    return b;
}

inline BodyDesc kinematic() {
    BodyDesc b;
    b.kinematic = true;
    return b;
}

class PhysicsTest : public ::testing::Test {
protected:
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.step();
        }
    }
    // A 20 x 1 x 20 floor whose top face is at y = 0.
    ColliderId addFloor(int layer = 0) { return world.addCollider(boxAt({0, -0.5f, 0}, {10, 0.5f, 10}, layer)); }

    // GoogleTest builds a new fixture object for each test, so no collider carries over.
    PhysicsWorld world;
};

inline void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace sf::test
