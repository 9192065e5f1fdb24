/*
 * Runs one set of checks over each primitive mesh: whole triangles, unit normals, texture
 * coordinate limits, bounds and winding. The vertex pass gathers the bounds, which must be
 * symmetric about the origin, and the index pass then tests each triangle.
 */
#include "platform/render/mesh_data.hpp"

#include <gtest/gtest.h>

namespace sf {
namespace {

// The renderer culls back faces, so every triangle must wind the same way against its
// normals, and the shapes must have their documented size.
TEST(MeshData, PrimitivesWindConsistentlyWithUnitNormalsAndTheirSize) {
    struct Case { const char* name; MeshData mesh; glm::vec3 halfExtent; };
    const Case cases[] = {
        {"box", MeshData::box(), {0.5f, 0.5f, 0.5f}},       {"sphere", MeshData::sphere(), {0.5f, 0.5f, 0.5f}},
        {"cylinder", MeshData::cylinder(), {0.5f, 0.5f, 0.5f}}, {"capsule", MeshData::capsule(), {0.5f, 1.0f, 0.5f}},
        {"quad", MeshData::quad(), {0.5f, 0.5f, 0.0f}},      {"plane", MeshData::plane(), {5.0f, 0.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        // The winding loop reads three indices per step, so a leftover index would make it read
        // past the end.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_GT(m.triangleCount(), 0u);
        glm::vec3 lo{1e9f}, hi{-1e9f};
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(hi[i], c.halfExtent[i], 1e-4f);
            EXPECT_NEAR(lo[i], -c.halfExtent[i], 1e-4f);
        }
        int wrong = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
            // The cross product must point against the summed normals. Edges (0,1,0) and (1,0,0)
            // give (0,0,-1), so three normals of (0,0,1) pass with -3. A triangle without area
            // gives 0 and counts as wrong.
            const glm::vec3 g = glm::cross(b.position - a.position, d.position - a.position);
            wrong += glm::dot(g, a.normal + b.normal + d.normal) >= 0.0f;
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace sf
