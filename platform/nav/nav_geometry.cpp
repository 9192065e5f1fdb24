/*
 * Collects solid geometry as flat arrays, three floats to a vertex and three indices to a
 * triangle. Boxes are split into triangles that all pass through one function, which settles their
 * winding. The fingerprint hashes the arrays as they stand, so it is taken after the last triangle
 * is added.
 */
#include "platform/nav/nav_mesh.hpp"

#include <utility>

namespace sf {

void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    // Recast takes a triangle's normal as (b - a) x (c - a) and walks on those facing up.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
    // Vertices are not shared: with one triangle stored there are 9 floats, so base is 3 and the
    // new indices are 3, 4, 5.
    const int base = static_cast<int>(vertices_.size() / 3);
    for (Vec3 v : {a, b, c}) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void NavGeometry::addBox(const glm::mat4& toWorld, Vec3 center, Vec3 half) {
    auto at = [&](float x, float y, float z) {
        return Vec3(toWorld * glm::vec4(center + Vec3(x, y, z) * half, 1));
    };
    const Vec3 boxCentre = Vec3(toWorld * glm::vec4(center, 1));
    // Each face: its four corners in order round the face.
    const float s[6][4][3] = {
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     // top
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, // bottom
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     // +x
        {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}, // -x
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     // +z
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, // -z
    };
    // The winding in the table does not matter. The top face starts as (2,0,0) x (2,0,2) =
    // (0,-4,0), facing down, and addTriangle swaps two corners to turn it up. A mirroring
    // `toWorld` is put right the same way.
    for (const auto& f : s) {
        Vec3 q[4];
        for (int i = 0; i < 4; ++i) q[i] = at(f[i][0], f[i][1], f[i][2]);
        const Vec3 faceCentre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        const Vec3 outward = faceCentre - boxCentre;
        addTriangle(q[0], q[1], q[2], outward);
        addTriangle(q[0], q[2], q[3], outward);
    }
}

std::uint64_t NavGeometry::fingerprint() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // The hash runs on from one array into the next, so the same boxes added in another order give
    // another fingerprint.
    mix(vertices_.data(), vertices_.size() * sizeof(float));
    mix(indices_.data(), indices_.size() * sizeof(int));
    return h;
}

} // namespace sf
