// Navigation meshes and crowds on small fixture layouts: a 40 m square of ground, a wall
// across it (short, or from edge to edge), a platform 2 m up with a ramp to it and another
// without one. Built once per backend (SF_NAV_SUITE names it). Heights are compared within a
// quarter metre: Recast's surface lies within a voxel's height of the true one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/nav/nav_crowd.hpp"
#include "platform/nav/nav_mesh.hpp"

using namespace sf;

namespace {

void box(NavGeometry& g, Vec3 centre, Vec3 half) { g.addBox(glm::mat4(1), centre, half); }

// The ground, and a wall across it at z = 0 reaching `wallHalfWidth` either side of x = 0.
NavGeometry yard(float wallHalfWidth) {
    NavGeometry g;
    box(g, {0, -0.5f, 0}, {20, 0.5f, 20});
    box(g, {0, 1.5f, 0}, {wallHalfWidth, 1.5f, 0.3f});
    return g;
}

// The ground, a platform (top 2 m up, z from 5 to 15) reached by a ramp from z = -1, and a
// second platform beside it with no way up.
NavGeometry terraces() {
    NavGeometry g;
    box(g, {0, -0.5f, 0}, {20, 0.5f, 20});
    box(g, {0, 1, 10}, {5, 1, 5});
    box(g, {13, 1, 10}, {4, 1, 4});
    const Vec3 a{-2, 0, -1}, b{2, 0, -1}, c{2, 2, 5}, d{-2, 2, 5};
    g.addTriangle(a, b, c, kUp);
    g.addTriangle(a, c, d, kUp);
    return g;
}

// Whether the segment from p to q crosses the rectangle |x| < hx, |z| < hz (seen from above).
bool crosses(Vec3 p, Vec3 q, float hx, float hz) {
    for (int i = 0; i <= 200; ++i) {
        const Vec3 s = glm::mix(p, q, static_cast<float>(i) / 200);
        if (std::abs(s.x) < hx && std::abs(s.z) < hz) return true;
    }
    return false;
}

class SF_NAV_SUITE : public ::testing::Test {
protected:
    void build(const NavGeometry& g) {
        std::string error;
        ASSERT_TRUE(mesh.build(g, NavBuildSettings{}, &error)) << error;
        ASSERT_GT(mesh.polygonCount(), 0);
    }
    NavMesh mesh;
};

TEST_F(SF_NAV_SUITE, APathGoesRoundAWallToItsEnd) {
    build(yard(6));
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh.findPath({0, 0, -5}, {0, 0, 5}, corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(glm::length(corners.front() - Vec3(0, 0, -5)), 0, 0.3f);
    EXPECT_NEAR(glm::length(corners.back() - Vec3(0, 0, 5)), 0, 0.3f);
    float widest = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        EXPECT_FALSE(crosses(corners[i], corners[i + 1], 6, 0.3f)) << "segment " << i;
        widest = std::max(widest, std::abs(corners[i].x));
        EXPECT_NEAR(corners[i].y, 0, 0.25f);
    }
    EXPECT_GT(widest, 6.0f);
    EXPECT_TRUE(mesh.walkable({0, 0, -5}, {4, 0, -9}));
    EXPECT_FALSE(mesh.walkable({0, 0, -5}, {0, 0, 5}));
}

TEST_F(SF_NAV_SUITE, NoPathLeadsThroughAWallFromEdgeToEdge) {
    build(yard(20));
    std::vector<Vec3> corners;
    // Either no walk at all, or one that stops short on the near side.
    if (mesh.findPath({0, 0, -5}, {0, 0, 5}, corners)) {
        ASSERT_FALSE(corners.empty());
        for (const Vec3& c : corners) EXPECT_LT(c.z, -0.3f);
    }
    EXPECT_FALSE(mesh.walkable({0, 0, -5}, {0, 0, 5}));
}

TEST_F(SF_NAV_SUITE, ARampLeadsUpToAPlatformAndACliffDoesNot) {
    build(terraces());
    std::vector<Vec3> corners;
    ASSERT_TRUE(mesh.findPath({0, 0, -8}, {0, 2, 10}, corners));
    EXPECT_NEAR(glm::length(corners.back() - Vec3(0, 2, 10)), 0, 0.3f);
    // The other platform's top cannot be reached: the walk ends on the ground below it.
    Vec3 top;
    ASSERT_TRUE(mesh.nearest({13, 2.5f, 10}, top));
    EXPECT_NEAR(top.y, 2, 0.25f);
    if (mesh.findPath({0, 0, -8}, top, corners)) {
        EXPECT_LT(corners.back().y, 1.0f);
    }
}

TEST_F(SF_NAV_SUITE, TheNearestWalkablePoint) {
    build(terraces());
    struct Case {
        const char* what;
        Vec3 p;
        float reach;
        bool found;
        Vec3 expected;
        float tolerance;
    };
    const Case cases[] = {
        {"above open ground", {-10, 1, -10}, 1, true, {-10, 0, -10}, 0.25f},
        {"above the platform", {0, 2.5f, 10}, 1, true, {0, 2, 10}, 0.25f},
        {"half way up the ramp", {0, 1.2f, 2}, 1, true, {0, 1, 2}, 0.25f},
        {"inside the platform's side, pushed out in front of it", {-3, 0.5f, 4.9f}, 1, true, {-3, 0, 4.3f}, 0.5f},
        {"out of reach beyond the ground", {30, 0, 30}, 1, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 out;
        ASSERT_EQ(mesh.nearest(c.p, out, c.reach), c.found);
        if (c.found) {
            EXPECT_LT(glm::length(out - c.expected), c.tolerance) << out.x << " " << out.y << " " << out.z;
        }
    }
}

TEST_F(SF_NAV_SUITE, AWalkerGoesRoundTheWallKeepingOffItAndWalksUpTheRamp) {
    NavGeometry g = terraces();
    box(g, {0, 1.5f, -4}, {6, 1.5f, 0.3f}); // a wall across the way to the ramp
    build(g);
    NavCrowd crowd;
    ASSERT_TRUE(crowd.init(mesh));
    const int walker = crowd.add({0, 0, -10}, NavAgentParams{});
    ASSERT_GE(walker, 0);
    ASSERT_TRUE(crowd.moveTo(walker, {0, 2, 10}));
    float nearestToWall = 1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        crowd.update(1.0f / 60);
        const Vec3 p = crowd.position(walker);
        if (std::abs(p.x) < 6.3f) nearestToWall = std::min(nearestToWall, std::abs(p.z + 4) - 0.3f);
    }
    const Vec3 end = crowd.position(walker);
    EXPECT_LT(glm::length(Vec2(end.x, end.z) - Vec2(0, 10)), 0.5f);
    EXPECT_NEAR(end.y, 2, 0.25f);
    EXPECT_GT(nearestToWall, 0.1f); // never into the wall, kept off its face
}

TEST_F(SF_NAV_SUITE, WalkersMeetingHeadOnPassWithoutWalkingThroughEachOther) {
    build(yard(6));
    NavCrowd crowd;
    ASSERT_TRUE(crowd.init(mesh));
    const Vec3 west{-6, 0, -10}, east{6, 0, -10};
    const int a = crowd.add(west, NavAgentParams{});
    const int b = crowd.add(east, NavAgentParams{});
    ASSERT_TRUE(crowd.moveTo(a, east));
    ASSERT_TRUE(crowd.moveTo(b, west));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 10; ++i) {
        crowd.update(1.0f / 60);
        closest = std::min(closest, glm::length(crowd.position(a) - crowd.position(b)));
    }
    EXPECT_LT(glm::length(crowd.position(a) - east), 0.5f);
    EXPECT_LT(glm::length(crowd.position(b) - west), 0.5f);
    EXPECT_GT(closest, 0.5f); // two radii are 0.8 m
}

} // namespace

// A mesh kept as bytes comes back as the same mesh: the same walk round the wall, corner for
// corner. Bytes that are not a mesh are refused and leave no mesh behind.
TEST_F(SF_NAV_SUITE, AKeptMeshWalksAsTheBuiltOneAndDamagedBytesAreRefused) {
    build(yard(6));
    const std::vector<unsigned char> bytes = mesh.serialize();
    if (bytes.empty()) GTEST_SKIP() << "this backend builds its mesh every time and keeps none";
    NavMesh kept;
    ASSERT_TRUE(kept.load(bytes, NavBuildSettings{}));
    EXPECT_EQ(kept.polygonCount(), mesh.polygonCount());
    std::vector<Vec3> built, loaded;
    ASSERT_TRUE(mesh.findPath({0, 0, -5}, {0, 0, 5}, built));
    ASSERT_TRUE(kept.findPath({0, 0, -5}, {0, 0, 5}, loaded));
    ASSERT_EQ(loaded.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(loaded[i], built[i]) << "corner " << i;

    std::vector<unsigned char> wrongMagic = bytes;
    wrongMagic[0] ^= 0xff;
    const std::vector<unsigned char> cases[] = {{}, {bytes.begin(), bytes.begin() + 8}, wrongMagic};
    for (const auto& bad : cases) {
        NavMesh refused;
        EXPECT_FALSE(refused.load(bad, NavBuildSettings{})) << bad.size() << " bytes";
        EXPECT_FALSE(refused.ready());
    }
}
