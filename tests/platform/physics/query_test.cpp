// Queries against a fixed layout: a wall of boxes along +Z, each on its own layer.
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.hpp"

namespace sf::test {
namespace {

// A ray from the origin along +Z meets trigger, then near, then far, so the mask, the trigger
// setting or an ignored collider decides which one is reported first.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        near = world.addCollider(boxAt({0, 0, 5}, {1, 1, 0.5f}, 3));   // front face z = 4.5
        // Layer 31 is the top bit of the 32-bit mask, so the mask cases cover the edge of the
        // range.
        far = world.addCollider(boxAt({0, 0, 10}, {1, 1, 0.5f}, 31));  // front face z = 9.5
        ColliderDesc t = boxAt({0, 0, 2}, {1, 1, 0.25f}, 7, true);     // trigger, front face z = 1.75
        trigger = world.addCollider(t);
    }
    ColliderId near, far, trigger;
};

TEST_F(QueryTest, RayReportsPointNormalDistanceAndObject) {
    int tag = 0;
    // Only the address is compared, to show that the pointer comes back with the hit.
    world.setUser(near, &tag);
    WorldHit hit;
    // The direction has length 3, yet the distance must come back as 4.5 m and not as 1.5
    // direction lengths. Leaving layer 7 out of the mask keeps the trigger in front from being hit
    // first.
    ASSERT_TRUE(world.raycast({0.5f, 0.25f, 0}, {0, 0, 3}, 100, ~layerBit(7), hit));
    expectNear(hit.point, {0.5f, 0.25f, 4.5f}, 1e-4f);
    expectNear(hit.normal, {0, 0, -1}, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.user, &tag);
    EXPECT_EQ(hit.layer, 3);
    // The box was added as a bare collider, so the hit carries no body.
    EXPECT_FALSE(hit.body);
    EXPECT_FALSE(hit.trigger);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 4.4f, ~layerBit(7), hit)) << "stops short of the box";
}

TEST_F(QueryTest, MaskSelectsLayers) {
    struct Case {
        std::uint32_t mask;
        ColliderId expected;
    };
    // The masks peel the layout from the front: with all layers the trigger wins, without layer 7
    // near does, and layer 31 alone reaches far. Layers 0 and 30 hold nothing, and neither they
    // nor an empty mask may hit.
    const Case cases[] = {
        {kAllLayers, trigger},
        {layerBit(3) | layerBit(31), near},
        {layerBit(31), far},
        {layerBit(3), near},
        {layerBit(0) | layerBit(30), ColliderId{}},
        {0, ColliderId{}},
    };
    for (const Case& c : cases) {
        WorldHit hit;
        const bool found = world.raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, hit);
        EXPECT_EQ(found, bool(c.expected)) << "mask " << std::hex << c.mask;
        if (found) {
            EXPECT_EQ(hit.collider, c.expected) << "mask " << std::hex << c.mask;
        }
        // The line ends at z = 20, beyond far's back face at 10.5, so it must agree with the ray
        // for each mask.
        EXPECT_EQ(world.lineTest({0, 0, 0}, {0, 0, 20}, c.mask), bool(c.expected));
    }
}

TEST_F(QueryTest, TriggersAreHitUnlessTheSettingSaysOtherwise) {
    WorldHit hit;
    // Fixes the starting state, since the first cast depends on triggers being hit.
    ASSERT_TRUE(world.queriesHitTriggers());
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_TRUE(hit.trigger);

    world.setQueriesHitTriggers(false);
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider, near);
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider, near);
    std::vector<WorldHit> all;
    // Only near and far are counted once triggers are left out.
    EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, all), 2);
}

TEST_F(QueryTest, RayAllIsSortedByDistanceAndSkipsIgnoredAndDisabled) {
    std::vector<WorldHit> hits;
    ASSERT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hits), 3);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_NEAR(hits[0].distance, 1.75f, 1e-4f);
    EXPECT_EQ(hits[1].collider, near);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-4f);

    world.setEnabled(near, false);
    // With near disabled and trigger passed as the collider to ignore, only far is left. The
    // vector still holds the three earlier hits, so finding far at index 0 also shows that the
    // call replaces them.
    ASSERT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hits, trigger), 1);
    EXPECT_EQ(hits[0].collider, far);
    world.setEnabled(near, true);
    WorldHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit, trigger));
    EXPECT_EQ(hit.collider, near) << "enabled again";
}

TEST_F(QueryTest, SphereCastStopsWhereTheSphereTouches) {
    WorldHit hit;
    // The distance is how far the centre travels, 4.5 - 0.5 = 4.0, while the point lies on the box
    // face at z = 4.5.
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, layerBit(3), hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    expectNear(hit.normal, {0, 0, -1}, 1e-3f);
    // Passing beside the box: the sphere's edge grazes past x = 1 only when the centre is beyond 1.5.
    EXPECT_FALSE(world.sphereCast({1.6f, 0, 0}, 0.5f, {0, 0, 1}, 100, layerBit(3), hit));
    // At x = 1.4 the sphere reaches down to 0.9, inside the box edge at 1; at 1.6 it reaches only
    // 1.1 and misses.
    EXPECT_TRUE(world.sphereCast({1.4f, 0, 0}, 0.5f, {0, 0, 1}, 100, layerBit(3), hit));
}

TEST_F(QueryTest, LineTestReportsTheClosestHit) {
    WorldHit hit;
    EXPECT_FALSE(world.lineTest({0, 0, 0}, {0, 0, 4.4f}, layerBit(3), &hit));
    // Cast backwards, the line meets far's back face first: 20 - 10.5 = 9.5, with the normal
    // towards +Z.
    ASSERT_TRUE(world.lineTest({0, 0, 20}, {0, 0, 0}, layerBit(3) | layerBit(31), &hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    expectNear(hit.normal, {0, 0, 1}, 1e-4f);
}

TEST(QueryShapes, MeshCompoundOffsetAndBodyHits) {
    PhysicsWorld world;
    MeshShape ground;
    ground.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // By the right-hand rule both triangles face +Y, towards the ray that comes down on them.
    ground.indices = {0, 2, 1, 0, 3, 2};
    ColliderDesc mesh;
    mesh.shape = ground;
    mesh.pose.position = {0, 1, 0};
    const ColliderId meshId = world.addCollider(mesh);

    CompoundShape level;
    // Children are placed relative to the compound's pose, so with the object at y = 5 both parts
    // have their top at 5.5, which is 4.5 m below a ray starting at y = 10.
    level.children.push_back({BoxShape{{0.5f, 0.5f, 0.5f}}, {3, 0, 0}, glm::quat(1, 0, 0, 0)});
    level.children.push_back({SphereShape{0.5f}, {-3, 0, 0}, glm::quat(1, 0, 0, 0)});
    ColliderDesc compound;
    compound.shape = level;
    compound.pose.position = {0, 5, 0};
    const ColliderId compoundId = world.addCollider(compound);

    ColliderDesc offset = boxAt({20, 0, 0}, {0.5f, 0.5f, 0.5f});
    offset.center = {0, 0, 2};
    offset.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // centre ends up at x = 22
    const ColliderId offsetId = world.addCollider(offset);
    const BodyId body = world.addBody(sphereAt({0, 0, 30}, 1), floating());

    struct Case {
        glm::vec3 origin, direction;
        ColliderId expected;
        float distance;
    };
    // At x = 0 the ray passes between the parts, which cover 2.5 to 3.5 on either side, and
    // reaches the mesh at y = 1 after 9 m. The last ray meets the sphere's near side at z = 29.
    const Case cases[] = {
        {{0, 10, 0}, {0, -1, 0}, meshId, 9.0f},        // over the mesh, between the compound's parts
        {{3, 10, 0}, {0, -1, 0}, compoundId, 4.5f},    // onto the compound's box
        {{-3, 10, 0}, {0, -1, 0}, compoundId, 4.5f},   // onto its sphere
        {{22, 10, 0}, {0, -1, 0}, offsetId, 9.5f},     // the offset shape, turned with its object
        {{0, 0, 20}, {0, 0, 1}, world.colliderOf(body), 9.0f},
    };
    for (const Case& c : cases) {
        WorldHit hit;
        ASSERT_TRUE(world.raycast(c.origin, c.direction, 50, kAllLayers, hit)) << c.origin.x;
        EXPECT_EQ(hit.collider, c.expected) << c.origin.x;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.origin.x;
    }
    WorldHit hit;
    // This repeats the table's last ray, already asserted to hit, to compare the body handle as
    // well.
    world.raycast({0, 0, 20}, {0, 0, 1}, 50, kAllLayers, hit);
    EXPECT_EQ(hit.body, body);
    EXPECT_EQ(world.bodyOf(hit.collider), body);

    // The bounds follow the turned offset shape around x = 22, while the collider's pose below
    // stays at the object's own origin, x = 20.
    const Aabb box = world.worldAabb(offsetId);
    expectNear(box.min, {21.5f, -0.5f, -0.5f}, 1e-3f);
    expectNear(box.max, {22.5f, 0.5f, 0.5f}, 1e-3f);
    expectNear(world.pose(offsetId).position, {20, 0, 0}, 1e-4f);
}

} // namespace
} // namespace sf::test
