#pragma once
// A navigation mesh: the walkable surface of a level, built from its solid geometry, and the
// queries on it (nearest walkable point, paths). Two backends implement it: Recast and Detour
// on the desktop, a walkable height grid of our own in the browser (platform/nav/grid_nav.hpp);
// nothing of either shows in this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace sf {

struct NavBuildSettings {
    float cellSize = 0.4f;      // horizontal voxel size, metres
    float cellHeight = 0.2f;    // vertical voxel size
    float agentHeight = 1.8f;   // room a walker needs above the floor
    float agentRadius = 0.4f;   // how far walkers keep from walls
    float agentMaxClimb = 0.45f; // steps up to this height are walked up
    float agentMaxSlope = 45;   // degrees; steeper ground is a wall
};

// Solid geometry as triangles whose front faces look out of the solid.
class NavGeometry {
public:
    // An oriented box: `toWorld` places the box of half extents `half` around `center`
    // (both in the local space `toWorld` maps from).
    void addBox(const glm::mat4& toWorld, Vec3 center, Vec3 half);
    void addTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward);
    bool empty() const { return indices_.empty(); }
    size_t triangleCount() const { return indices_.size() / 3; }
    // A fingerprint of the geometry, so an unchanged layout reuses its mesh.
    std::uint64_t fingerprint() const;
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<float> vertices_;
    std::vector<int> indices_;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from the geometry; false with `error` set when there is nothing to walk on.
    bool build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string* error = nullptr);
    bool ready() const;
    int polygonCount() const;
    // The built mesh as bytes that load() takes back; empty when the backend has no such
    // form (it then builds every time).
    std::vector<unsigned char> serialize() const;
    // Takes back what serialize() gave for a mesh built with `settings`; false (and no mesh)
    // when the bytes are not such a mesh.
    bool load(const std::vector<unsigned char>& bytes, const NavBuildSettings& settings);
    const NavBuildSettings& settings() const { return settings_; }

    // The walkable point nearest to `p` within `reach` metres across and twice that up and
    // down; false when there is none.
    bool nearest(Vec3 p, Vec3& out, float reach = 1.0f) const;
    // The corners of the shortest walk from `from` to `to` (both ends included); false when
    // either end is off the mesh or no walk joins them. A partial walk to the nearest
    // reachable point still returns true.
    bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    // Whether a straight walk from `from` to `to` stays on the mesh.
    bool walkable(Vec3 from, Vec3 to) const;

private:
    friend class NavCrowd; // the crowd walks on the backend's own mesh
    struct Impl;
    std::unique_ptr<Impl> impl_;
    NavBuildSettings settings_;
};

} // namespace sf
