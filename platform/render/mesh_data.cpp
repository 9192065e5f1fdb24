/*
 * Builds the vertex and index lists of the primitive shapes on the CPU. Flat faces go through
 * addQuad, while round shapes describe a profile that revolve turns about the Y axis and addCap
 * closes where needed. These helpers append to the MeshData they are given, so a shape can be put
 * together from several calls, with indices offset by the vertices already present. Winding is
 * settled in addQuad and addTriangle, which compare the geometric normal with the vertex normals,
 * so callers may pass corners in either direction.
 */
#include "platform/render/mesh_data.hpp"

#include <cmath>
#include <numbers>

namespace sf {
namespace {

// Adds a quad a-b-c-d (in order around its face) so that it faces `normal`.
void addQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // Read before the pushes, so the six indices refer to this quad's own corners. Quads share no
    // vertices, because each face needs its own normal and UVs.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, normal, {0, 0}});
    m.vertices.push_back({b, normal, {1, 0}});
    m.vertices.push_back({c, normal, {1, 1}});
    m.vertices.push_back({d, normal, {0, 1}});
    // Keep the winding consistent with the normal whatever order the caller chose.
    const bool flip = glm::dot(glm::cross(b - a, c - a), normal) > 0.0f;
    // The first three corners decide for the whole quad. With a = (0,0,0), b = (1,0,0), c =
    // (1,1,0) the cross product is (0,0,1): a +Z normal takes this branch, a -Z normal the other.
    if (flip) {
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    } else {
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Adds triangle i0-i1-i2 wound like every other triangle of our meshes: the geometric
// normal cross(b - a, c - a) points against the vertex normals. Slivers at the poles of
// a revolution have no area and are left out.
void addTriangle(MeshData& m, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
    const MeshVertex &a = m.vertices[i0], &b = m.vertices[i1], &c = m.vertices[i2];
    const glm::vec3 g = glm::cross(b.position - a.position, c.position - a.position);
    // The length of g is twice the triangle's area, and comparing its square saves a root. At a
    // pole the float cosine leaves a radius near 2e-8 instead of exactly zero, hence a threshold
    // and not a test for equality.
    if (glm::dot(g, g) < 1e-14f) return;
    if (glm::dot(g, a.normal + b.normal + c.normal) > 0.0f) std::swap(i1, i2);
    m.indices.insert(m.indices.end(), {i0, i1, i2});
}

// A surface of revolution about Y from a profile of (radius, y, normal-radial, normal-y).
void revolve(MeshData& m, const std::vector<glm::vec4>& profile, const std::vector<float>& vs, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto rows = static_cast<std::uint32_t>(profile.size());
    for (std::uint32_t r = 0; r < rows; ++r) {
        // The last column repeats the first one's position with u = 1 instead of 0; sharing the
        // vertices would squeeze the whole texture backwards into the final strip. Needs segments
        // above zero and one entry in vs per profile row.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            const glm::vec4 p = profile[r];
            m.vertices.push_back({{p.x * ca, p.y, p.x * sa},
                                  glm::normalize(glm::vec3{p.z * ca, p.w, p.z * sa}),
                                  {static_cast<float>(s) / static_cast<float>(segments), vs[r]}});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            addTriangle(m, i0, i1, i2);
            addTriangle(m, i1, i3, i2);
        }
    }
}

void addCap(MeshData& m, float y, float radius, int segments, bool up) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    // Only the normal depends on `up`; addTriangle turns the fan to suit it. The rim gets its own
    // vertices because the side's normals there point outwards.
    const glm::vec3 n{0.0f, up ? 1.0f : -1.0f, 0.0f};
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = centre + 1 + s, b = a + 1;
        addTriangle(m, centre, a, b);
    }
}

} // namespace

MeshData MeshData::box() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    addQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    addQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    addQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    return m;
}

MeshData MeshData::sphere(int rings, int segments) {
    MeshData m;
    std::vector<glm::vec4> profile;
    std::vector<float> vs;
    for (int r = 0; r <= rings; ++r) {
        // phi climbs from -90 to 90 degrees, so with 12 rings row 6 is the equator. One triangle
        // per segment vanishes at each pole, leaving 352 of 384 at the default sizes.
        const float phi = std::numbers::pi_v<float> * (static_cast<float>(r) / static_cast<float>(rings) - 0.5f);
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
        vs.push_back(static_cast<float>(r) / static_cast<float>(rings));
    }
    revolve(m, profile, vs, segments);
    return m;
}

MeshData MeshData::cylinder(int segments) {
    MeshData m;
    revolve(m, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}}, {0.0f, 1.0f}, segments);
    addCap(m, 0.5f, 0.5f, segments, true);
    addCap(m, -0.5f, 0.5f, segments, false);
    return m;
}

MeshData MeshData::capsule(int rings, int segments) {
    MeshData m;
    std::vector<glm::vec4> profile;
    std::vector<float> vs;
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r <= rings; ++r) {
            const float t = static_cast<float>(r) / static_cast<float>(rings);
            // Each half has its own equator row, at y = -0.5 and y = 0.5. revolve joins these two
            // like any other neighbours, and that strip is the straight wall.
            const float phi = half == 0 ? std::numbers::pi_v<float> * 0.5f * (t - 1.0f)
                                        : std::numbers::pi_v<float> * 0.5f * t;
            const float y = (half == 0 ? -0.5f : 0.5f) + 0.5f * std::sin(phi);
            profile.push_back({0.5f * std::cos(phi), y, std::cos(phi), std::sin(phi)});
            // v follows height and not arc length: the wall from y = -0.5 to 0.5 takes v 0.25 to
            // 0.75.
            vs.push_back((y + 1.0f) * 0.5f);
        }
    }
    revolve(m, profile, vs, segments);
    return m;
}

MeshData MeshData::quad() {
    MeshData m;
    addQuad(m, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0, 0, -1});
    return m;
}

MeshData MeshData::plane() {
    MeshData m;
    const int cells = 10;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // Cells start at -5 to 4, which centres the plane on the origin. Each is a separate
            // quad with UVs 0..1, so a texture repeats once per cell: 400 vertices and 600 indices
            // in all.
            const float x0 = static_cast<float>(x) - 5.0f, z0 = static_cast<float>(z) - 5.0f;
            addQuad(m, {x0, 0, z0}, {x0 + 1, 0, z0}, {x0 + 1, 0, z0 + 1}, {x0, 0, z0 + 1}, {0, 1, 0});
        }
    }
    return m;
}

} // namespace sf
