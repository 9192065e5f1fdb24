/*
 * Builds a walkable mesh from level triangles with Recast and answers position, path and line
 * queries on it with Detour. The mesh comes either from build or from load, which takes the bytes
 * that serialize gave for an earlier one; both begin by clearing the old mesh, so a failure leaves
 * nothing to query. The queries snap their starting point to the nearest polygon within a box
 * first and return false when there is none.
 */
#include "platform/nav/nav_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/nav/detour_nav.hpp"

namespace sf {

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// The query is made last, after its mesh, and cleared again when its init fails, so having one
// means the mesh is there too.
bool NavMesh::ready() const { return impl_->query != nullptr; }

int NavMesh::polygonCount() const {
    if (!impl_->mesh) return 0;
    const dtNavMesh* m = impl_->mesh;
    int n = 0;
    // A tile slot without a header is empty and adds nothing.
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

std::vector<unsigned char> NavMesh::serialize() const {
    // One tile holds the whole level: its data is the mesh.
    const dtNavMesh* m = impl_->mesh;
    const dtMeshTile* tile = m && m->getMaxTiles() > 0 ? m->getTile(0) : nullptr;
    // A mesh that is not there gives no bytes, which load refuses as too short for a header.
    if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) return {};
    return {tile->data, tile->data + tile->dataSize};
}

bool NavMesh::load(const std::vector<unsigned char>& bytes, const NavBuildSettings& s) {
    impl_->clear();
    settings_ = s;
    if (bytes.size() < sizeof(dtMeshHeader)) return false;
    // Copied with dtAlloc because DT_TILE_FREE_DATA makes the mesh release the block with dtFree;
    // the caller's vector stays its own.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, bytes.data(), bytes.size());
    impl_->mesh = dtAllocNavMesh();
    // init checks the tile's magic number and version; the mesh owns the data from here.
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        // A mesh that refused the tile has not taken it over, so the data is freed separately
        // here.
        dtFree(data);
        impl_->clear();
        return false;
    }
    impl_->query = dtAllocNavMeshQuery();
    // From here the mesh owns the data and clear alone releases everything. 2048 is the most nodes
    // one search may use.
    if (dtStatusFailed(impl_->query->init(impl_->mesh, 2048))) {
        impl_->clear();
        return false;
    }
    return true;
}

namespace {
// Frees Recast's working data however the build ends.
struct RecastWork {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};
// Gives false back so that a step can report and leave in one statement; error may be null.
bool fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}
} // namespace

// Goes from triangles to voxels, regions, contours and polygons, each step reading what earlier
// ones left in RecastWork, then packs the polygons into a single Detour tile. The old mesh is
// cleared before the first check, so it is gone even when the new geometry is refused.
bool NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s, std::string* error) {
    impl_->clear();
    settings_ = s;
    if (geometry.empty()) return fail(error, "no geometry");
    const float* verts = geometry.vertices().data();
    const int nverts = static_cast<int>(geometry.vertices().size() / 3);
    const int* tris = geometry.indices().data();
    const int ntris = static_cast<int>(geometry.triangleCount());

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // The voxels round a floor's top up and a ceiling's underside down, a cell each at worst:
    // without that cell back, a 2.2 m doorway would be shut to a 1.8 m walker.
    cfg.walkableHeight = std::max(1, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)) - 1);
    // Climb rounds down and radius rounds up, so the mesh never promises more than the settings
    // allow: a climb of 0.5 in cells of 0.2 gives 2, a radius of 0.5 in cells of 0.3 gives 2.
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // A length turned into cells: 48 of them at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas count cells: at a cell size of 0.25, 64 cells are 4 square metres and 400 are 25.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most corners a Detour polygon can have; more would make dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastWork w;
    if (!rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail(error, "out of memory for the height field");
    // Zero is Recast's null area, so a triangle too steep to be marked is still rasterised as
    // solid but gives no floor.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *w.solid, cfg.walkableClimb))
        return fail(error, "rasterising failed");
    // The filters change which spans are walkable, and the compact field is built from the result,
    // so they have to run before it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.compact))
        return fail(error, "compacting failed");
    // Takes the agent's radius off the floor's borders, so that a path along a polygon's edge
    // keeps the body clear of the wall. The distance field and regions read the shrunken floor and
    // must follow.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact)) return fail(error, "eroding failed");
    if (!rcBuildDistanceField(&ctx, *w.compact)) return fail(error, "distance field failed");
    if (!rcBuildRegions(&ctx, *w.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail(error, "regions failed");
    if (!rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.contours))
        return fail(error, "contours failed");
    if (!rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.polys)) return fail(error, "polygons failed");
    // Recast does not treat an empty result as a failure, so it is caught here.
    if (w.polys->npolys == 0) return fail(error, "no walkable area");
    if (!rcBuildPolyMeshDetail(&ctx, *w.polys, *w.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.detail))
        return fail(error, "detail mesh failed");
    // A default dtQueryFilter passes polygons with at least one flag bit set; one left at 0 would
    // be found by no query.
    for (int i = 0; i < w.polys->npolys; ++i) w.polys->flags[i] = w.polys->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams p{};
    p.verts = w.polys->verts;
    p.vertCount = w.polys->nverts;
    p.polys = w.polys->polys;
    p.polyAreas = w.polys->areas;
    p.polyFlags = w.polys->flags;
    p.polyCount = w.polys->npolys;
    p.nvp = w.polys->nvp;
    p.detailMeshes = w.detail->meshes;
    p.detailVerts = w.detail->verts;
    p.detailVertsCount = w.detail->nverts;
    p.detailTris = w.detail->tris;
    p.detailTriCount = w.detail->ntris;
    // The agent's sizes go in as world units here, not as the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    std::memcpy(p.bmin, w.polys->bmin, sizeof p.bmin);
    std::memcpy(p.bmax, w.polys->bmax, sizeof p.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail(error, "too many polygons for one tile");
    impl_->mesh = dtAllocNavMesh();
    if (dtStatusFailed(impl_->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        impl_->clear();
        return fail(error, "mesh init failed");
    }
    impl_->query = dtAllocNavMeshQuery();
    if (dtStatusFailed(impl_->query->init(impl_->mesh, 2048))) {
        impl_->clear();
        return fail(error, "query init failed");
    }
    return true;
}

bool NavMesh::nearest(Vec3 p, Vec3& out, float reach) const {
    if (!ready()) return false;
    const float half[3] = {reach, reach * 2, reach};
    dtPolyRef ref = 0;
    float at[3];
    // An empty box also counts as success and leaves ref at 0, so both are tested. out is written
    // only on a hit.
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, half, &impl_->filter, &ref, at)) || !ref) return false;
    out = {at[0], at[1], at[2]};
    return true;
}

bool NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!ready()) return false;
    const float half[3] = {2, 4, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    impl_->query->findNearestPoly(&from.x, half, &impl_->filter, &a, pa);
    impl_->query->findNearestPoly(&to.x, half, &impl_->filter, &b, pb);
    if (!a || !b) return false;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int n = 0;
    if (dtStatusFailed(impl_->query->findPath(a, b, pa, pb, &impl_->filter, path, &n, kMax)) || n == 0) return false;
    float end[3] = {pb[0], pb[1], pb[2]};
    // When b cannot be reached, the path ends on the polygon Detour found nearest to it. The end
    // point is pulled onto that polygon, so the corners stop there and the result is still true.
    if (path[n - 1] != b) impl_->query->closestPointOnPoly(path[n - 1], pb, end, nullptr);
    float straight[kMax * 3];
    int m = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(pa, end, path, n, straight, nullptr, nullptr, &m, kMax)))
        return false;
    for (int i = 0; i < m; ++i) corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return !corners.empty();
}

bool NavMesh::walkable(Vec3 from, Vec3 to) const {
    if (!ready()) return false;
    const float half[3] = {1, 2, 1};
    dtPolyRef a = 0;
    float pa[3];
    impl_->query->findNearestPoly(&from.x, half, &impl_->filter, &a, pa);
    if (!a) return false;
    float t = 0, normal[3];
    dtPolyRef visited[64];
    int count = 0;
    if (dtStatusFailed(impl_->query->raycast(a, pa, &to.x, &impl_->filter, &t, normal, visited, &count, 64)))
        return false;
    // Detour leaves t at its largest float when the ray meets no wall; otherwise t is the part of
    // the way walked, so 0.4 means stopped at 40 percent.
    return t > 1e30f || t >= 1;
}

} // namespace sf
