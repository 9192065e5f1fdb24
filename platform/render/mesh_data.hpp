#pragma once
// Procedural meshes: unit-sized primitives with normals and UVs, built on the CPU and
// uploaded by the renderer. Composite models are several instances of these.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace sf {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles; cross(b - a, c - a) points against the normals

    std::size_t triangleCount() const { return indices.size() / 3; }

    // A 1x1x1 box centred on the origin, one quad per face.
    static MeshData box();
    // A sphere of radius 0.5 with the given rings and segments.
    static MeshData sphere(int rings = 12, int segments = 16);
    // A cylinder of radius 0.5 and height 1 along Y, capped.
    static MeshData cylinder(int segments = 16);
    // A capsule of radius 0.5 and total height 2 along Y.
    static MeshData capsule(int rings = 8, int segments = 16);
    // A 1x1 quad in the XY plane facing -Z (towards a camera looking along +Z).
    static MeshData quad();
    // A 10x10 plane in the XZ plane facing +Y, in 10x10 cells.
    static MeshData plane();
};

} // namespace sf
