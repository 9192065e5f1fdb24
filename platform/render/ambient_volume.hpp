#pragma once
// Baked ambient occlusion of a level's static geometry: a grid of cells over the level, each
// holding how much of the sky a point there sees (one byte, 255 all of it), found by casting
// rays over the upper hemisphere against the solid boxes that make up the level. The lit
// shader reads it at a surface point pushed out along the normal and darkens the ambient
// light with it, so wall feet, corners, the ground between crates and whatever stands under
// a roof read darker than the open yard. Scenery is drawn instanced (one mesh for every
// crate), so the darkening lives in the world rather than on the meshes.
//
// A bake depends on the boxes and the settings alone: the same layout gives the same bytes.
// Bakes are kept on disk, keyed by both, so a layout met before loads in a moment.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace sf {

// An oriented box of the level's static geometry.
struct AmbientBox {
    glm::vec3 center{0.0f};
    glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // unit length
    glm::vec3 half{0.5f};                                    // along each axis, metres

    // The box of `half` extents about `center` in the local space of `toWorld` (scale and
    // rotation included).
    static AmbientBox fromLocal(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 half);
};

struct AmbientBakeSettings {
    float cellSize = 0.5f;       // metres; made larger when the level would need more cells
    float rayLength = 6.0f;      // occluders farther than this leave the sky as it is
    int rays = 48;               // over the upper hemisphere, cosine-weighted
    // Open cells round the geometry, at least the rays' reach: the edge cells then see the
    // whole sky, and so does the ground beyond them, which reads the edge.
    float margin = 6.0f;
    float height = 24.0f;        // metres of cells above the volume's floor; higher reads the top
    std::uint32_t maxCells = 1u << 22;
    // The ground and other boxes wider than this (metres, across x or z) do not widen the
    // volume; they still occlude inside it.
    float extentLimit = 120.0f;
};

struct AmbientVolume {
    glm::vec3 origin{0.0f};       // the corner of cell (0, 0, 0)
    float cellSize = 1.0f;
    glm::ivec3 size{0};           // cells along x, y, z
    std::vector<std::uint8_t> cells;  // x fastest, then y, then z

    bool empty() const { return cells.empty(); }
    std::uint8_t cell(int x, int y, int z) const {
        return cells[static_cast<std::size_t>((z * size.y + y) * size.x + x)];
    }
    // The sky seen at a world point, 0..1, blended between the eight nearest cell centres
    // as the GPU's linear filter does; 1 outside the volume's cells' centres clamps to the edge.
    float visibility(glm::vec3 p) const;
};

// The key a bake of these boxes with these settings is kept under.
std::uint64_t ambientBakeKey(const std::vector<AmbientBox>& boxes, const AmbientBakeSettings& settings);

// Bakes the volume, splitting the work over `threads` threads (1: the caller's alone); the
// bytes do not depend on the thread count. No boxes give an empty volume.
AmbientVolume bakeAmbientVolume(const std::vector<AmbientBox>& boxes, const AmbientBakeSettings& settings, int threads = 1);

// A kept bake: written aside and renamed over; read back only when the key matches and the
// bytes are whole, else nothing (the caller bakes again and writes it anew).
bool saveAmbientVolume(const std::string& file, std::uint64_t key, const AmbientVolume& volume);
std::optional<AmbientVolume> loadAmbientVolume(const std::string& file, std::uint64_t key);

// How a volume was come by.
struct AmbientBakeReport {
    bool fromDisk = false;
    double milliseconds = 0;  // the bake's, 0 when read
    std::string file;         // where it is kept (empty: not kept)
};

// The volume of these boxes kept in `folder` (empty: none kept), else baked now and kept there.
AmbientVolume loadOrBakeAmbientVolume(const std::string& folder, const std::vector<AmbientBox>& boxes,
                                      const AmbientBakeSettings& settings, int threads, AmbientBakeReport* report = nullptr);

} // namespace sf
