#pragma once
// The grid backend's inside, shared by its mesh and its crowd: the walkable surface as a
// height grid. Each column of cells (cellSize across) holds the floors a walker can stand on
// there (with agentHeight of room above), each floor linked to the floors in the four columns
// beside it that a walker steps to (no higher or lower than agentMaxClimb, with room above
// both). Floors within agentRadius of a wall or a drop are removed, so a walker's centre may
// stand anywhere on a remaining cell.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/nav/nav_mesh.hpp"

namespace sf {

class GridNav {
public:
    // The four directions of the links: +x, +z, -x, -z.
    static constexpr int kDx[4] = {1, 0, -1, 0};
    static constexpr int kDz[4] = {0, 1, 0, -1};

    struct Node {
        float y = 0;            // floor height at the cell's centre
        float gx = 0, gz = 0;   // the floor's slope across the cell (metres of height a metre)
        int x = 0, z = 0;       // the cell
        std::int32_t link[4] = {-1, -1, -1, -1}; // the floor reached in each direction
    };

    bool build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string* error);
    bool empty() const { return nodes_.empty(); }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    const Node& node(int i) const { return nodes_[static_cast<size_t>(i)]; }
    float cellSize() const { return cs_; }

    // The floor nearest to `p` within `half` (across, up and down, across) and the point on
    // it; -1 when there is none.
    int nearest(Vec3 p, Vec3 half, Vec3* at) const;
    // The node of the column holding (x, z) that `from` reaches in at most one step, -1 if none.
    int step(int from, float x, float z) const;
    // Walks straight from `a` (on node `from`) toward `b` over linked floors: the node under
    // `b`, or -1 when the walk leaves the floors on the way.
    int lineWalk(int from, Vec3 a, Vec3 b) const;
    // The floor's height under (x, z) on node `n`'s plane.
    float heightAt(int n, float x, float z) const;
    Vec3 centre(int n) const;
    // `p` moved into node `n`'s cell (a hair inside its edges), at the floor's height.
    Vec3 clampInto(int n, Vec3 p) const;
    // The corners of the shortest walk from `pa` on node `a` toward `pb` on node `b` (both
    // ends included); when `b` cannot be reached, toward the reachable floor nearest to it.
    void path(int a, Vec3 pa, int b, Vec3 pb, std::vector<Vec3>& corners) const;
    // Moves a walker on node `n` at `p` by `delta` over the floors, sliding along the edges;
    // `n` and `p` are updated.
    void move(int& n, Vec3& p, Vec3 delta) const;
    // Whether node `n` has a floor beside it in direction `dir`.
    bool open(int n, int dir) const { return nodes_[static_cast<size_t>(n)].link[dir] >= 0; }
    // The cell edge of node `n` in direction `dir` (an x for 0 and 2, a z for 1 and 3).
    float edge(int n, int dir) const;

private:
    int diagonal(int n, int da, int db) const;
    void relink(const NavBuildSettings& s, std::vector<float>& tops, std::vector<float>& ceilings);

    Vec3 origin_{0};
    float cs_ = 0.4f;
    int width_ = 0, depth_ = 0;
    std::vector<int> columnStart_; // width_ * depth_ + 1 offsets into nodes_
    std::vector<Node> nodes_;
    // The search's working memory, kept between searches so that a search allocates nothing.
    mutable std::vector<float> cost_;
    mutable std::vector<int> parent_;
    mutable std::vector<std::uint32_t> seen_, closed_;
    mutable std::uint32_t search_ = 0;
    mutable std::vector<std::pair<float, int>> open_;
    mutable std::vector<int> trail_;
};

struct NavMesh::Impl {
    GridNav grid;
    bool ready = false;
};

} // namespace sf
