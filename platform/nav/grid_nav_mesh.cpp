// The navigation mesh as a walkable height grid (the browser's backend, where Recast is not
// built): triangles rasterised into columns of solid spans, floors with room above kept,
// linked to the floors beside them within a climb, eroded by the walker's radius; paths by
// A* over the cells, pulled straight into corners by walks along grid lines.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/nav/grid_nav.hpp"

namespace sf {

namespace {

// No real height equals it, and unlike a NaN it equals itself, which the test in build needs.
constexpr float kNone = -std::numeric_limits<float>::infinity();

// The heights one triangle covers inside one column; while merging, the same type holds a solid
// made of several.
struct Span {
    int column;
    float bottom, top;
    float centre; // the walkable surface's height at the cell centre, kNone when unknown
    bool walk;
};

// Keeps the part of the polygon where sign * (p[axis] - value) >= 0.
int clip(const Vec3* in, int n, Vec3* out, int axis, float value, float sign) {
    // Walks the edges in turn, keeping the corners inside and adding a point where an edge crosses
    // the line. A cut adds at most one corner to a convex polygon, so a triangle has at most 7
    // after four cuts, within the 12 of the buffers used in build.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec3 a = in[i], b = in[(i + 1) % n];
        const float da = sign * (a[axis] - value), db = sign * (b[axis] - value);
        if (da >= 0) out[m++] = a;
        // With da = 3 and db = -1 the crossing lies 3/4 of the way from a to b. The two fall on
        // different sides here, so da - db is not zero.
        if ((da >= 0) != (db >= 0)) out[m++] = a + (b - a) * (da / (da - db));
    }
    return m;
}

// Twice the signed area between two vectors seen from above. The sign depends on the winding,
// which cancels out when two such areas are divided.
float cross2(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }

// Gives the index into kDx and kDz for a step along one axis; exactly one argument must be
// nonzero, as (0, 0) would come out as 3.
int dirOf(int dx, int dz) { return dx > 0 ? 0 : dz > 0 ? 1 : dx < 0 ? 2 : 3; }

} // namespace

// Links each floor to the floor of least height difference in each neighbouring column, among
// those a walker can step to. tops and ceilings run parallel to nodes_, and columnStart_ must
// already match them.
void GridNav::relink(const NavBuildSettings& s, std::vector<float>& tops, std::vector<float>& ceilings) {
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Node& n = nodes_[i];
        for (int d = 0; d < 4; ++d) {
            n.link[d] = -1;
            const int x = n.x + kDx[d], z = n.z + kDz[d];
            if (x < 0 || z < 0 || x >= width_ || z >= depth_) continue;
            const int c = z * width_ + x;
            float bestDiff = std::numeric_limits<float>::max();
            // The floors of column c are the nodes from columnStart_[c] up to, but not including,
            // columnStart_[c + 1].
            for (int m = columnStart_[static_cast<size_t>(c)]; m < columnStart_[static_cast<size_t>(c) + 1]; ++m) {
                const float diff = std::abs(tops[static_cast<size_t>(m)] - tops[i]);
                // The room is the gap both floors share: tops at 0 and 0.3 under ceilings at 2.5
                // and 2 leave 2 - 0.3 = 1.7, too low for a walker of 1.8.
                const float room = std::min(ceilings[i], ceilings[static_cast<size_t>(m)]) -
                                   std::max(tops[i], tops[static_cast<size_t>(m)]);
                if (diff <= s.agentMaxClimb && room >= s.agentHeight && diff < bestDiff) {
                    bestDiff = diff;
                    n.link[d] = m;
                }
            }
        }
    }
}

// Works in a fixed order: bounds, spans, solids, links, erosion, removal of islands, slopes.
// Erosion and islands read the links, and slopes need the floors that remain. On failure nodes_ is
// empty, so empty() tells that there is nothing to walk on.
bool GridNav::build(const NavGeometry& geometry, const NavBuildSettings& s, std::string* error) {
    nodes_.clear();
    columnStart_.clear();
    auto fail = [&](const char* what) {
        nodes_.clear();
        if (error) *error = what;
        return false;
    };
    if (geometry.empty()) return fail("no geometry");
    const std::vector<float>& v = geometry.vertices();
    const std::vector<int>& idx = geometry.indices();
    // The lower limit keeps the divisions by cs_ finite; zero, negative and NaN sizes all end up
    // as 0.01.
    cs_ = s.cellSize > 0.01f ? s.cellSize : 0.01f;
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        lo = glm::min(lo, Vec3(v[i], v[i + 1], v[i + 2]));
        hi = glm::max(hi, Vec3(v[i], v[i + 1], v[i + 2]));
    }
    origin_ = lo;
    // A level with no extent on an axis, such as a single upright wall, still gets one cell there.
    width_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / cs_)));
    depth_ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / cs_)));
    // Multiplied as doubles, because the int product could overflow before it is compared.
    if (static_cast<double>(width_) * depth_ > 16e6) return fail("the level is too large for its cell size");

    // Rasterise: each triangle clipped to each column it covers gives a span of heights.
    const float minUp = std::cos(glm::radians(s.agentMaxSlope));
    std::vector<Span> spans;
    spans.reserve(idx.size() * 2);
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3 a(v[static_cast<size_t>(idx[t]) * 3], v[static_cast<size_t>(idx[t]) * 3 + 1],
                     v[static_cast<size_t>(idx[t]) * 3 + 2]);
        const Vec3 b(v[static_cast<size_t>(idx[t + 1]) * 3], v[static_cast<size_t>(idx[t + 1]) * 3 + 1],
                     v[static_cast<size_t>(idx[t + 1]) * 3 + 2]);
        const Vec3 c(v[static_cast<size_t>(idx[t + 2]) * 3], v[static_cast<size_t>(idx[t + 2]) * 3 + 1],
                     v[static_cast<size_t>(idx[t + 2]) * 3 + 2]);
        const Vec3 cr = glm::cross(b - a, c - a);
        const float len = glm::length(cr);
        // A triangle without area has no normal. Written as a negation so that a NaN length is
        // skipped too.
        if (!(len > 1e-12f)) continue;
        const Vec3 normal = cr / len;
        // The unit normal's y is the cosine of the slope, about 0.707 at 45 degrees. A face turned
        // downward has a negative y, so it is solid but no floor.
        const bool walk = normal.y >= minUp;
        const Vec3 tlo = glm::min(a, glm::min(b, c)), thi = glm::max(a, glm::max(b, c));
        // A corner on the far side of the level falls one cell too far: exactly 10 cells in with a
        // width of 10, floor gives 10 and the clamp 9.
        const int x0 = std::clamp(static_cast<int>(std::floor((tlo.x - lo.x) / cs_)), 0, width_ - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((thi.x - lo.x) / cs_)), 0, width_ - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((tlo.z - lo.z) / cs_)), 0, depth_ - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((thi.z - lo.z) / cs_)), 0, depth_ - 1);
        const float area = cross2(b.x - a.x, b.z - a.z, c.x - a.x, c.z - a.z);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const float cx0 = lo.x + static_cast<float>(x) * cs_, cz0 = lo.z + static_cast<float>(z) * cs_;
                Vec3 p[12] = {a, b, c}, q[12];
                int n = 3;
                // Cuts to the cell's four sides in turn, swapping buffers, so the result is back
                // in p after the fourth.
                n = clip(p, n, q, 0, cx0, 1);
                n = clip(q, n, p, 0, cx0 + cs_, -1);
                n = clip(p, n, q, 2, cz0, 1);
                n = clip(q, n, p, 2, cz0 + cs_, -1);
                // The ranges come from the triangle's bounding box, which also covers cells the
                // triangle itself misses.
                if (n == 0) continue;
                Span sp{z * width_ + x, p[0].y, p[0].y, kNone, walk};
                for (int i = 1; i < n; ++i) {
                    sp.bottom = std::min(sp.bottom, p[i].y);
                    sp.top = std::max(sp.top, p[i].y);
                }
                if (walk && std::abs(area) > 1e-12f) {
                    // The surface's own height at the centre, when the centre lies on it.
                    const float px = cx0 + cs_ * 0.5f, pz = cz0 + cs_ * 0.5f;
                    // The weights of the three corners at the cell's centre; none below zero means
                    // the centre is inside. Equal weights on corners at heights 0, 3 and 6 give 3.
                    // The small tolerance keeps a centre on the edge between two triangles from
                    // being missed by both.
                    const float w0 = cross2(b.x - px, b.z - pz, c.x - px, c.z - pz) / area;
                    const float w1 = cross2(c.x - px, c.z - pz, a.x - px, a.z - pz) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 >= -1e-4f && w1 >= -1e-4f && w2 >= -1e-4f) sp.centre = w0 * a.y + w1 * b.y + w2 * c.y;
                }
                spans.push_back(sp);
            }
        }
    }
    // The merge below takes a column as one run of spans and looks only at the last solid, so
    // spans must be grouped by column and rise from the bottom.
    std::sort(spans.begin(), spans.end(), [](const Span& l, const Span& r) {
        return l.column != r.column ? l.column < r.column : l.bottom < r.bottom;
    });

    // Merge each column's touching spans into solids; a solid's top is a floor when its
    // surface is walkable and a walker stands up under the next solid.
    std::vector<float> tops, ceilings;
    columnStart_.assign(static_cast<size_t>(width_) * static_cast<size_t>(depth_) + 1, 0);
    std::vector<Span> merged;
    const float touch = s.cellHeight * 0.5f;
    for (size_t i = 0; i < spans.size();) {
        const int column = spans[i].column;
        merged.clear();
        for (; i < spans.size() && spans[i].column == column; ++i) {
            const Span& sp = spans[i];
            // A gap of up to half a cell height still counts as touching: at 0.2 and a top of 1, a
            // bottom at 1.05 joins the solid and one at 1.2 starts another.
            if (merged.empty() || sp.bottom > merged.back().top + touch) {
                merged.push_back(sp);
                continue;
            }
            Span& m = merged.back();
            // With a climb of 0.4 and a solid topped at 1, a span reaching 1.5 buries the old
            // surface and alone decides whether it is walkable. One reaching 0.8 shares the
            // surface, which is walkable if either is. One reaching 0.5 lies inside the solid and
            // changes nothing.
            if (sp.top > m.top + s.agentMaxClimb) {
                m.walk = sp.walk;
                m.centre = sp.centre;
            } else if (sp.top >= m.top - s.agentMaxClimb) {
                // Has to come before walk is updated, since it asks whether the solid was walkable
                // without this span.
                if (sp.walk && (!m.walk || sp.top >= m.top)) m.centre = sp.centre;
                m.walk = m.walk || sp.walk;
            }
            m.top = std::max(m.top, sp.top);
        }
        for (size_t k = 0; k < merged.size(); ++k) {
            const float ceiling =
                k + 1 < merged.size() ? merged[k + 1].bottom : std::numeric_limits<float>::max();
            // Above the last solid the ceiling is the largest float, so the uppermost floor has
            // room for a walker of ordinary height.
            if (!merged[k].walk || ceiling - merged[k].top < s.agentHeight) continue;
            Node n;
            n.x = column % width_;
            n.z = column / width_;
            const float c = merged[k].centre;
            // On a slope the top is the highest point in the cell, so the height at the centre is
            // nearer the truth. It is used only within a climb of the top: with a top of 1.2 and a
            // climb of 0.4, a centre of 1 is taken and one of 0.5 is not. Links go by the tops all
            // the same.
            n.y = c != kNone && c <= merged[k].top + 1e-3f && c >= merged[k].top - s.agentMaxClimb ? c : merged[k].top;
            nodes_.push_back(n);
            tops.push_back(merged[k].top);
            ceilings.push_back(ceiling);
            ++columnStart_[static_cast<size_t>(column) + 1];
        }
    }
    // Each count was put one slot late, so the running sum yields starts: columns with 2, 0 and 3
    // floors are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (size_t c = 1; c < columnStart_.size(); ++c) columnStart_[c] += columnStart_[c - 1];
    relink(s, tops, ceilings);

    // Drops the floors not kept, in order, and links the rest again.
    auto keepOnly = [&](const std::vector<char>& keep) {
        // Compacts the three parallel arrays in place; out never passes i, so nothing is
        // overwritten before it is read. Keeping the order keeps each column's floors together, as
        // the offsets require.
        size_t out = 0;
        std::vector<int> counts(columnStart_.size(), 0);
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (!keep[i]) continue;
            nodes_[out] = nodes_[i];
            tops[out] = tops[i];
            ceilings[out] = ceilings[i];
            ++counts[static_cast<size_t>(nodes_[out].z * width_ + nodes_[out].x) + 1];
            ++out;
        }
        nodes_.resize(out);
        tops.resize(out);
        ceilings.resize(out);
        for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
        columnStart_ = std::move(counts);
        // The floors have new indices, so the old links would lead to the wrong ones.
        relink(s, tops, ceilings);
    };

    // Erode: the distance of each floor from the nearest edge (a wall, a drop, a step too
    // high), in half cells, by two chamfer passes; floors nearer than the radius go.
    {
        std::vector<int> dist(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            // A floor lacking a neighbour on one side is an edge itself. The others start at a
            // number far above real distances, yet small enough to add to without overflow.
            dist[i] = n.link[0] >= 0 && n.link[1] >= 0 && n.link[2] >= 0 && n.link[3] >= 0 ? 1 << 20 : 0;
        }
        // Tries the way through neighbour a, 2 for a straight step, and through the cell beyond it
        // in diagDir, 3 for a diagonal, which is close to 2 times 1.41.
        auto relax = [&](size_t i, int a, int diagDir) {
            if (a < 0) return;
            dist[i] = std::min(dist[i], dist[static_cast<size_t>(a)] + 2);
            const int b = nodes_[static_cast<size_t>(a)].link[diagDir];
            if (b >= 0) dist[i] = std::min(dist[i], dist[static_cast<size_t>(b)] + 3);
        };
        // Nodes are in order of z and then x, so going up, the neighbours at -x and -z are already
        // done. The pass back down covers +x and +z.
        for (size_t i = 0; i < nodes_.size(); ++i) {
            relax(i, nodes_[i].link[2], 3);
            relax(i, nodes_[i].link[3], 0);
        }
        for (size_t i = nodes_.size(); i-- > 0;) {
            relax(i, nodes_[i].link[0], 1);
            relax(i, nodes_[i].link[1], 2);
        }
        // Distances are in half cells, hence the doubling. A radius of 0.5 in cells of 0.4 rounds
        // up to 2 cells: along a wall the rows at distance 0 and 2 go, and the one at 4 stays.
        const int radius = static_cast<int>(std::ceil(s.agentRadius / cs_));
        std::vector<char> keep(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) keep[i] = dist[i] >= radius * 2;
        keepOnly(keep);
    }

    // Small islands (tops of crates, sills) are no place to walk.
    {
        // In cells, so about 10 square metres at a cell size of 0.4.
        constexpr int kMinArea = 8 * 8;
        std::vector<int> component(nodes_.size(), -1), size, stack;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            // Each floor without a label starts a new island and floods it over the links. A stack
            // of its own replaces recursion, which a large level could take too deep.
            if (component[i] >= 0) continue;
            const int id = static_cast<int>(size.size());
            size.push_back(0);
            stack.assign(1, static_cast<int>(i));
            component[i] = id;
            while (!stack.empty()) {
                const int n = stack.back();
                stack.pop_back();
                ++size.back();
                for (int l : nodes_[static_cast<size_t>(n)].link)
                    if (l >= 0 && component[static_cast<size_t>(l)] < 0) {
                        // Labelled when pushed and not when popped, or a floor reached from two
                        // sides would be counted twice.
                        component[static_cast<size_t>(l)] = id;
                        stack.push_back(l);
                    }
            }
        }
        std::vector<char> keep(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) keep[i] = size[static_cast<size_t>(component[i])] >= kMinArea;
        keepOnly(keep);
    }
    if (nodes_.empty()) return fail("no walkable area");

    // Each floor's slope across its cell from its neighbours' heights.
    for (Node& n : nodes_) {
        auto h = [&](int d) { return nodes_[static_cast<size_t>(n.link[d])].y; };
        // Uses both neighbours where it can, one where it must, and is flat with none. With cells
        // of 0.5 and neighbours at 1.2 and 1, the slope is 0.2 / (2 * 0.5) = 0.2.
        auto slope = [&](int up, int down) {
            if (n.link[up] >= 0 && n.link[down] >= 0) return (h(up) - h(down)) / (2 * cs_);
            if (n.link[up] >= 0) return (h(up) - n.y) / cs_;
            if (n.link[down] >= 0) return (n.y - h(down)) / cs_;
            return 0.0f;
        };
        n.gx = slope(0, 2);
        n.gz = slope(1, 3);
    }
    // Sized here, after the last floors are dropped, because path indexes these by node. Marks of
    // 0 belong to no search, as the first one is numbered 1.
    cost_.assign(nodes_.size(), 0);
    parent_.assign(nodes_.size(), -1);
    seen_.assign(nodes_.size(), 0);
    closed_.assign(nodes_.size(), 0);
    search_ = 0;
    open_.clear();
    open_.reserve(nodes_.size() * 2);
    trail_.reserve(1024);
    return true;
}

Vec3 GridNav::centre(int n) const {
    const Node& node = nodes_[static_cast<size_t>(n)];
    return {origin_.x + (static_cast<float>(node.x) + 0.5f) * cs_, node.y,
            origin_.z + (static_cast<float>(node.z) + 0.5f) * cs_};
}

// The plane goes on beyond the cell, so x and z should be on node n for a true height. With y = 1,
// gx = 0.2 and a point 0.1 past the centre in x, the result is 1.02.
float GridNav::heightAt(int n, float x, float z) const {
    const Node& node = nodes_[static_cast<size_t>(n)];
    const Vec3 c = centre(n);
    return node.y + node.gx * (x - c.x) + node.gz * (z - c.z);
}

float GridNav::edge(int n, int dir) const {
    const Node& node = nodes_[static_cast<size_t>(n)];
    switch (dir) {
    case 0: return origin_.x + static_cast<float>(node.x + 1) * cs_;
    case 1: return origin_.z + static_cast<float>(node.z + 1) * cs_;
    case 2: return origin_.x + static_cast<float>(node.x) * cs_;
    default: return origin_.z + static_cast<float>(node.z) * cs_;
    }
}

Vec3 GridNav::clampInto(int n, Vec3 p) const {
    // A point exactly on the far edge would count as being in the next cell, so it is held a
    // thousandth of a cell inside.
    const float inset = cs_ * 1e-3f;
    p.x = std::clamp(p.x, edge(n, 2) + inset, edge(n, 0) - inset);
    p.z = std::clamp(p.z, edge(n, 3) + inset, edge(n, 1) - inset);
    // Comes last since it depends on the clamped x and z; the height passed in is dropped.
    p.y = heightAt(n, p.x, p.z);
    return p;
}

int GridNav::nearest(Vec3 p, Vec3 half, Vec3* at) const {
    if (nodes_.empty()) return -1;
    // A box wholly beside the grid gives a start past its end, so the loops do not run and the
    // result is -1.
    const int x0 = std::max(0, static_cast<int>(std::floor((p.x - half.x - origin_.x) / cs_)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor((p.x + half.x - origin_.x) / cs_)));
    const int z0 = std::max(0, static_cast<int>(std::floor((p.z - half.z - origin_.z) / cs_)));
    const int z1 = std::min(depth_ - 1, static_cast<int>(std::floor((p.z + half.z - origin_.z) / cs_)));
    int best = -1;
    float bestD = std::numeric_limits<float>::max();
    Vec3 bestAt(0);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(z * width_ + x);
            for (int n = columnStart_[c]; n < columnStart_[c + 1]; ++n) {
                // Measures to the nearest point of the cell, not to its centre, so directly under
                // p little but the height difference counts. That picks the right storey where
                // floors lie above each other.
                const Vec3 q = clampInto(n, p);
                if (std::abs(q.y - p.y) > half.y || std::abs(q.x - p.x) > half.x || std::abs(q.z - p.z) > half.z)
                    continue;
                const Vec3 d = q - p;
                const float d2 = glm::dot(d, d);
                if (d2 < bestD) {
                    bestD = d2;
                    best = n;
                    bestAt = q;
                }
            }
        }
    if (best >= 0 && at) *at = bestAt;
    return best;
}

// Both ways round the corner must be open and meet on the same floor. Otherwise a walker would cut
// through a wall's corner, or slip between storeys where the two ways end at different heights.
int GridNav::diagonal(int n, int da, int db) const {
    const int a = nodes_[static_cast<size_t>(n)].link[da], b = nodes_[static_cast<size_t>(n)].link[db];
    if (a < 0 || b < 0) return -1;
    const int ab = nodes_[static_cast<size_t>(a)].link[db], ba = nodes_[static_cast<size_t>(b)].link[da];
    return ab >= 0 && ab == ba ? ab : -1;
}

int GridNav::step(int from, float x, float z) const {
    const Node& n = nodes_[static_cast<size_t>(from)];
    // floor, unlike a plain cast, puts points just below the origin in cell -1 and not in cell 0.
    const int dx = static_cast<int>(std::floor((x - origin_.x) / cs_)) - n.x;
    const int dz = static_cast<int>(std::floor((z - origin_.z) / cs_)) - n.z;
    if (dx == 0 && dz == 0) return from;
    if (std::abs(dx) + std::abs(dz) == 1) return n.link[dirOf(dx, dz)];
    if (std::abs(dx) == 1 && std::abs(dz) == 1) return diagonal(from, dirOf(dx, 0), dirOf(0, dz));
    // Two or more cells away is refused even if floors connect, so callers have to split longer
    // moves.
    return -1;
}

// Visits the cells in the order the line crosses their borders and follows the links between them.
// The height of b plays no part, which is why path compares the node returned with the one it
// wants.
int GridNav::lineWalk(int from, Vec3 a, Vec3 b) const {
    a = clampInto(from, a);
    const float fx = (a.x - origin_.x) / cs_, fz = (a.z - origin_.z) / cs_;
    const float tx = (b.x - origin_.x) / cs_, tz = (b.z - origin_.z) / cs_;
    const int jx = static_cast<int>(std::floor(tx)), jz = static_cast<int>(std::floor(tz));
    if (jx < 0 || jz < 0 || jx >= width_ || jz >= depth_) return -1;
    int n = from;
    int ix = nodes_[static_cast<size_t>(n)].x, iz = nodes_[static_cast<size_t>(n)].z;
    const float dx = tx - fx, dz = tz - fz;
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sz = dz > 0 ? 1 : dz < 0 ? -1 : 0;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The part of the line walked when the next border comes. From 2.25 to 4.25 in cells, border 3
    // comes at 0.75 / 2 = 0.375 and border 4 another 1/2 later, at 0.875. An axis without movement
    // gets infinity and is never chosen.
    float tMaxX = sx > 0 ? (static_cast<float>(ix + 1) - fx) / dx : sx < 0 ? (static_cast<float>(ix) - fx) / dx : kInf;
    float tMaxZ = sz > 0 ? (static_cast<float>(iz + 1) - fz) / dz : sz < 0 ? (static_cast<float>(iz) - fz) / dz : kInf;
    const float tDeltaX = sx ? 1 / std::abs(dx) : kInf, tDeltaZ = sz ? 1 / std::abs(dz) : kInf;
    const int dirX = sx > 0 ? 0 : 2, dirZ = sz > 0 ? 1 : 3;
    // The line needs no more steps than there are cells between on both axes. The guard ends a
    // walk that rounding has carried past the target cell and that would otherwise go on.
    for (int guard = std::abs(jx - ix) + std::abs(jz - iz) + 2; ix != jx || iz != jz; --guard) {
        if (guard <= 0) return -1;
        // Both borders at once means the line runs through a corner, where neither side cell is
        // entered and the diagonal rule decides.
        if (std::abs(tMaxX - tMaxZ) < 1e-6f) {
            n = diagonal(n, dirX, dirZ);
            ix += sx;
            iz += sz;
            tMaxX += tDeltaX;
            tMaxZ += tDeltaZ;
        } else if (tMaxX < tMaxZ) {
            n = nodes_[static_cast<size_t>(n)].link[dirX];
            ix += sx;
            tMaxX += tDeltaX;
        } else {
            n = nodes_[static_cast<size_t>(n)].link[dirZ];
            iz += sz;
            tMaxZ += tDeltaZ;
        }
        if (n < 0) return -1;
    }
    return n;
}

// Finds the cheapest chain of cells with A*, then replaces it by as few straight lines as its
// greedy pull finds. Uses the shared working memory although it is const, so two searches on one
// grid must not run at the same time.
void GridNav::path(int a, Vec3 pa, int b, Vec3 pb, std::vector<Vec3>& corners) const {
    corners.clear();
    if (a == b) {
        corners.push_back(pa);
        corners.push_back(pb);
        return;
    }
    // Each search has its own number and a mark counts only when it matches, so the arrays need no
    // clearing. When the counter wraps to 0, old marks could match again, so they are wiped and
    // counting restarts at 1.
    if (++search_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        std::fill(closed_.begin(), closed_.end(), 0u);
        search_ = 1;
    }
    const Node& goal = nodes_[static_cast<size_t>(b)];
    auto h = [&](int m) {
        const Node& n = nodes_[static_cast<size_t>(m)];
        const float ax = static_cast<float>(std::abs(n.x - goal.x)), az = static_cast<float>(std::abs(n.z - goal.z));
        // The length of the walk if nothing were in the way: 5 cells one way and 2 the other make
        // 2 diagonals and 3 straight steps, 5 + 0.414 * 2 = 5.83 cells. As it does not
        // overestimate, the search can stop when b is taken from the heap.
        return cs_ * (std::max(ax, az) + 0.41421356f * std::min(ax, az));
    };
    // The standard heap puts the largest first; comparing with greater brings up the lowest
    // estimate.
    const std::greater<std::pair<float, int>> later;
    open_.clear();
    auto push = [&](int m, float c, int from) {
        seen_[static_cast<size_t>(m)] = search_;
        cost_[static_cast<size_t>(m)] = c;
        parent_[static_cast<size_t>(m)] = from;
        open_.push_back({c + h(m), m});
        std::push_heap(open_.begin(), open_.end(), later);
    };
    push(a, 0, -1);
    int best = a;
    float bestH = h(a);
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        const int n = open_.back().second;
        open_.pop_back();
        // A floor reached more cheaply is pushed again and its old entry left in the heap, which
        // turns up here later, after the floor is closed.
        if (closed_[static_cast<size_t>(n)] == search_) continue;
        closed_[static_cast<size_t>(n)] = search_;
        if (n == b) {
            best = b;
            break;
        }
        // Remembers the closed floor nearest to b by the estimate. If the heap runs empty before b
        // is reached, the path leads there.
        if (const float hn = h(n); hn < bestH) {
            bestH = hn;
            best = n;
        }
        const float g = cost_[static_cast<size_t>(n)];
        for (int d = 0; d < 4; ++d) {
            // Pairing each direction with the next covers the four diagonals once: 0 with 1 is +x
            // +z, 3 with 0 is -z +x.
            const int moves[2] = {nodes_[static_cast<size_t>(n)].link[d], diagonal(n, d, (d + 1) % 4)};
            const float costs[2] = {cs_, cs_ * 1.41421356f};
            for (int k = 0; k < 2; ++k) {
                const int m = moves[k];
                if (m < 0 || closed_[static_cast<size_t>(m)] == search_) continue;
                const float c = g + costs[k];
                if (seen_[static_cast<size_t>(m)] != search_ || c < cost_[static_cast<size_t>(m)]) push(m, c, n);
            }
        }
    }
    trail_.clear();
    // Follows the parents back to the start, whose parent is -1, hence the reversal after it.
    for (int n = best; n >= 0; n = parent_[static_cast<size_t>(n)]) trail_.push_back(n);
    std::reverse(trail_.begin(), trail_.end());
    const Vec3 end = best == b ? pb : clampInto(best, pb);

    // Pull the walk straight: from each corner, on to the furthest cell of the trail seen
    // along a clear line.
    corners.push_back(pa);
    const size_t last = trail_.size() - 1;
    size_t i = 0;
    Vec3 at = pa;
    // Stops once end is in a clear line on the right floor. k begins at the very next cell, so
    // each round moves on by at least one even when no longer line is clear, and the loop has to
    // end.
    while (i < last && lineWalk(trail_[i], at, end) != trail_[last]) {
        size_t k = i + 1;
        while (k + 1 < last && lineWalk(trail_[i], at, centre(trail_[k + 1])) == trail_[k + 1]) ++k;
        at = centre(trail_[k]);
        corners.push_back(at);
        i = k;
    }
    corners.push_back(end);
}

// Splits the move into parts of at most 0.45 of a cell, so each crosses no more than one border
// per axis and step can judge it. A move of 1 in cells of 0.4 gives 1 / 0.18 = 5.6, so 6 parts.
void GridNav::move(int& n, Vec3& p, Vec3 delta) const {
    const float len = std::sqrt(delta.x * delta.x + delta.z * delta.z);
    const int steps = std::max(1, static_cast<int>(std::ceil(len / (cs_ * 0.45f))));
    const float sx = delta.x / static_cast<float>(steps), sz = delta.z / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // Tries the full part, then x alone, then z alone, which makes the walker slide along a
        // wall. The tests against 0 matter: a part with no x would otherwise succeed by staying
        // put and z would not be tried. When all fail, this part is dropped.
        if (const int m = step(n, p.x + sx, p.z + sz); m >= 0) {
            n = m;
            p.x += sx;
            p.z += sz;
        } else if (const int mx = step(n, p.x + sx, p.z); mx >= 0 && sx != 0) {
            n = mx;
            p.x += sx;
        } else if (const int mz = step(n, p.x, p.z + sz); mz >= 0 && sz != 0) {
            n = mz;
            p.z += sz;
        }
    }
    p.y = heightAt(n, p.x, p.z);
}

// --- NavMesh on the grid ------------------------------------------------------------------

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::ready() const { return impl_->ready; }

// The grid is quick to make and is made each time.
std::vector<unsigned char> NavMesh::serialize() const { return {}; }
bool NavMesh::load(const std::vector<unsigned char>&, const NavBuildSettings&) { return false; }
// Each floor cell counts as one polygon here.
int NavMesh::polygonCount() const { return impl_->ready ? impl_->grid.nodeCount() : 0; }

bool NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& s, std::string* error) {
    settings_ = s;
    // A failed rebuild also ends an earlier ready state, since the grid has been emptied.
    impl_->ready = impl_->grid.build(geometry, s, error);
    return impl_->ready;
}

bool NavMesh::nearest(Vec3 p, Vec3& out, float reach) const {
    if (!ready()) return false;
    return impl_->grid.nearest(p, {reach, reach * 2, reach}, &out) >= 0;
}

bool NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!ready()) return false;
    Vec3 pa, pb;
    const int a = impl_->grid.nearest(from, {2, 4, 2}, &pa);
    const int b = impl_->grid.nearest(to, {2, 4, 2}, &pb);
    if (a < 0 || b < 0) return false;
    // An unreachable b still gives corners, toward the floor nearest to it, so true means there is
    // a way to go and not that it arrives.
    impl_->grid.path(a, pa, b, pb, corners);
    return !corners.empty();
}

bool NavMesh::walkable(Vec3 from, Vec3 to) const {
    if (!ready()) return false;
    Vec3 pa;
    const int a = impl_->grid.nearest(from, {1, 2, 1}, &pa);
    // Only the start is put on a floor; the goal is judged by its x and z alone.
    return a >= 0 && impl_->grid.lineWalk(a, pa, to) >= 0;
}

} // namespace sf
