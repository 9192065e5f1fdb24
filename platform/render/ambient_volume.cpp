/*
 * Computes how open to the sky each cell of a grid round the level is, and keeps the result in a
 * file named by a hash of its inputs. Loading is tried first; a miss leads to a bake and an
 * attempt to save it. A bake sizes the grid, sorts boxes into coarse buckets, lets threads take
 * slabs of cells, and joins them before the cells inside solids are filled from their neighbours.
 * The threads share the box data read-only and write separate cells, so they need no lock.
 */
#include "platform/render/ambient_volume.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include <unistd.h>

namespace sf {
namespace {

// Goes into both the key and the file header, so raising it makes files of older bakes miss.
constexpr std::uint32_t bakeVersion = 2;  // bumped whenever the bake's rules change

// Passing the last result as `h` chains several pieces of data into one hash.
std::uint64_t fnv(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Starts inside out, so the first box added sets both corners, and valid() stays false until one
// is.
struct Aabb {
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    void add(const Aabb& o) {
        lo = glm::min(lo, o.lo);
        hi = glm::max(hi, o.hi);
    }
    bool valid() const { return lo.x <= hi.x; }
};

// Each world extent sums what the three axes add to it: a box with halves of 1 turned 45 degrees
// about y reaches 0.707 + 0.707 = 1.414 along x.
Aabb boundsOf(const AmbientBox& b) {
    glm::vec3 r(0.0f);
    for (int i = 0; i < 3; ++i) r += glm::abs(b.axis[i]) * b.half[i];
    return {b.center - r, b.center + r};
}

// Directions over the upper hemisphere, cosine-weighted: even points of the unit disc (a
// sunflower spiral) lifted onto the hemisphere.
std::vector<glm::vec3> hemisphereRays(int count) {
    // The cosine weight lies in the spacing of the rays, so the bake can take their plain mean.
    // With 48 rays the height runs from about 0.995 for the first to 0.10 for the last, so none is
    // level. `count` must be at least 1.
    std::vector<glm::vec3> dirs;
    dirs.reserve(static_cast<std::size_t>(count));
    const double golden = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        const double r = std::sqrt((i + 0.5) / count);
        const double phi = golden * i;
        dirs.emplace_back(static_cast<float>(r * std::cos(phi)), static_cast<float>(std::sqrt(1.0 - r * r)),
                          static_cast<float>(r * std::sin(phi)));
    }
    return dirs;
}

// The cells of the volume and the boxes a ray from each bucket of cells may meet.
struct Bake {
    // References, so the boxes, settings and volume must outlive the bake. `bounds` runs parallel
    // to `boxes`, and the fields are filled by position in bakeAmbientVolume, so their order
    // matters.
    const std::vector<AmbientBox>& boxes;
    const AmbientBakeSettings& settings;
    AmbientVolume& volume;
    std::vector<glm::vec3> rays;
    std::vector<Aabb> bounds;
    int bucketCells = 4;
    glm::ivec3 buckets{0};
    std::vector<std::vector<std::uint32_t>> candidates;  // per bucket
    std::vector<std::uint8_t> inside;                    // per cell: its centre lies in a box

    glm::vec3 centre(int x, int y, int z) const {
        return volume.origin + (glm::vec3(x, y, z) + 0.5f) * volume.cellSize;
    }

    void gatherCandidates() {
        // Rounded up, so a partial bucket at the far edge still counts: 10 cells in buckets of 4
        // make 3.
        buckets = (volume.size + bucketCells - 1) / bucketCells;
        candidates.assign(static_cast<std::size_t>(buckets.x) * buckets.y * buckets.z, {});
        const float span = bucketCells * volume.cellSize;
        const float reach = settings.rayLength;
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            // Rays only rise, so a box is met from below and beside, never from above.
            Aabb a = bounds[i];
            a.lo -= glm::vec3(reach, reach, reach);
            a.hi += glm::vec3(reach, volume.cellSize, reach);
            const glm::ivec3 lo = glm::clamp(glm::ivec3(glm::floor((a.lo - volume.origin) / span)), glm::ivec3(0), buckets - 1);
            const glm::ivec3 hi = glm::clamp(glm::ivec3(glm::floor((a.hi - volume.origin) / span)), glm::ivec3(0), buckets - 1);
            // Clamping would put a box lying wholly before the volume into the first buckets, so
            // it is dropped here. One beyond the far side lands in the last buckets, and
            // bakeSlab's distance test discards it.
            if ((a.hi.x - volume.origin.x) < 0 || (a.hi.y - volume.origin.y) < 0 || (a.hi.z - volume.origin.z) < 0) continue;
            for (int z = lo.z; z <= hi.z; ++z)
                for (int y = lo.y; y <= hi.y; ++y)
                    for (int x = lo.x; x <= hi.x; ++x)
                        candidates[static_cast<std::size_t>((z * buckets.y + y) * buckets.x + x)].push_back(i);
        }
    }

    // One slab of z: every cell of it, visibility in the volume, the inside flag beside.
    void bakeSlab(int z, std::vector<std::uint32_t>& near, std::vector<glm::vec3>& local) {
        // `near` and `local` are the calling thread's scratch space, cleared for each cell to save
        // allocating. Writes go to this slab's own cells alone, which is what lets slabs run side
        // by side.
        const float reach = settings.rayLength;
        const int count = static_cast<int>(rays.size());
        for (int y = 0; y < volume.size.y; ++y)
            for (int x = 0; x < volume.size.x; ++x) {
                const std::size_t index = static_cast<std::size_t>((z * volume.size.y + y) * volume.size.x + x);
                const glm::vec3 p = centre(x, y, z);
                const auto& list = candidates[static_cast<std::size_t>(
                    ((z / bucketCells) * buckets.y + y / bucketCells) * buckets.x + x / bucketCells)];
                near.clear();
                local.clear();
                bool in = false;
                for (std::uint32_t b : list) {
                    const Aabb& a = bounds[b];
                    if (a.hi.y < p.y) continue;
                    // The distance from the point to the bounds along each axis, 0 where it lies
                    // between them. Comparing squares spares a root for each box.
                    const glm::vec3 gap = glm::max(glm::max(a.lo - p, p - a.hi), glm::vec3(0.0f));
                    if (glm::dot(gap, gap) > reach * reach) continue;
                    const AmbientBox& box = boxes[b];
                    const glm::vec3 d = p - box.center;
                    // The point in the box's own axes, kept in `local` beside the index in `near`,
                    // so the ray loop has only the direction to project.
                    const glm::vec3 o(glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2]));
                    // Strict, so a point exactly on a face is still open and gets its rays.
                    if (std::abs(o.x) < box.half.x && std::abs(o.y) < box.half.y && std::abs(o.z) < box.half.z) {
                        in = true;
                        // The lists are left unfinished, which does no harm: an inside cell casts
                        // no rays.
                        break;
                    }
                    near.push_back(b);
                    local.push_back(o);
                }
                inside[index] = in ? 1 : 0;
                if (in || near.empty()) {
                    // For an inside cell this is a placeholder that fillInside may replace; for a
                    // cell with nothing in reach it is the result.
                    volume.cells[index] = 255;
                    continue;
                }
                float occluded = 0.0f;
                for (const glm::vec3& ray : rays) {
                    float nearest = reach;
                    for (std::size_t k = 0; k < near.size(); ++k) {
                        const AmbientBox& box = boxes[near[k]];
                        // The ray's stretch inside the box, narrowed by one pair of faces at a
                        // time and empty once t0 passes t1. Starting t1 at the nearest hit so far
                        // means a later box counts only if it is no farther.
                        float t0 = 0.0f, t1 = nearest;
                        for (int axis = 0; axis < 3 && t0 <= t1; ++axis) {
                            const float o = local[k][axis];
                            const float dir = glm::dot(ray, box.axis[axis]);
                            const float h = box.half[axis];
                            if (std::abs(dir) < 1e-8f) {
                                // A ray parallel to these faces never crosses them: outside them
                                // it misses, so the stretch is made empty; between them they set
                                // no limit.
                                if (std::abs(o) > h) t0 = t1 + 1.0f;
                                continue;
                            }
                            const float inv = 1.0f / dir;
                            float a = (-h - o) * inv, b = (h - o) * inv;
                            // A ray heading down the axis meets the far face first, so the two
                            // distances are put in order.
                            if (a > b) std::swap(a, b);
                            t0 = std::max(t0, a);
                            t1 = std::min(t1, b);
                        }
                        if (t0 <= t1) nearest = t0;
                    }
                    // An occluder within half the reach hides its part of the sky wholly;
                    // beyond, less and less, so the darkening fades out instead of stopping.
                    if (nearest < reach) occluded += std::min(1.0f, 2.0f * (1.0f - nearest / reach));
                }
                // With a reach of 6, a hit at 3 or nearer counts 1 and one at 4.5 counts 0.5. If
                // 12 of 48 rays are fully blocked, v is 0.75 and the byte 191.
                const float v = 1.0f - occluded / static_cast<float>(count);
                volume.cells[index] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
    }

    // Cells inside solid boxes take the mean of their open neighbours, so a surface's lookup,
    // which blends the cells round it, is not darkened by the solid behind the surface.
    void fillInside() {
        const glm::ivec3 n = volume.size;
        // Marks the cells still unfilled after a pass. Both it and the copied cells take effect
        // when the pass ends, so a cell filled in this pass feeds no neighbour until the next, and
        // the scan order does not matter.
        std::vector<std::uint8_t> next = inside;
        // Each pass reaches one cell deeper into a solid, so cells more than two steps from an
        // open one keep 255.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::uint8_t> cells = volume.cells;
            for (int z = 0; z < n.z; ++z)
                for (int y = 0; y < n.y; ++y)
                    for (int x = 0; x < n.x; ++x) {
                        const std::size_t i = static_cast<std::size_t>((z * n.y + y) * n.x + x);
                        if (!inside[i]) continue;
                        int sum = 0, open = 0;
                        const glm::ivec3 steps[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
                        for (const glm::ivec3& s : steps) {
                            const glm::ivec3 q = glm::ivec3(x, y, z) + s;
                            if (q.x < 0 || q.y < 0 || q.z < 0 || q.x >= n.x || q.y >= n.y || q.z >= n.z) continue;
                            const std::size_t j = static_cast<std::size_t>((q.z * n.y + q.y) * n.x + q.x);
                            if (inside[j]) continue;
                            sum += volume.cells[j];
                            ++open;
                        }
                        if (open == 0) continue;
                        // Half the divisor is added to round to nearest: 100 and 101 give (201 +
                        // 1) / 2 = 101.
                        cells[i] = static_cast<std::uint8_t>((sum + open / 2) / open);
                        next[i] = 0;
                    }
            volume.cells = std::move(cells);
            inside = next;
        }
    }
};

} // namespace

// Scale moves from the matrix columns into the half extents: a column of length 2 turns a half of
// 0.5 into 1. The ray test takes the axes as perpendicular, so `toWorld` must not shear.
AmbientBox AmbientBox::fromLocal(const glm::mat4& toWorld, glm::vec3 center, glm::vec3 half) {
    AmbientBox b;
    b.center = glm::vec3(toWorld * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(toWorld[i]);
        const float length = glm::length(column);
        // A column of zero length has no direction, so the plain axis stands in and the box
        // becomes flat along it.
        b.axis[i] = length > 0 ? column / length : glm::vec3(i == 0, i == 1, i == 2);
        b.half[i] = std::abs(half[i]) * length;
    }
    return b;
}

float AmbientVolume::visibility(glm::vec3 p) const {
    if (cells.empty()) return 1.0f;
    // Cell values belong to centres, hence the half cell taken off: with cells of 0.5, a point 0.6
    // from the origin gives 1.2 - 0.5 = 0.7, which takes 30% of cell 0 and 70% of cell 1.
    const glm::vec3 g = glm::clamp((p - origin) / cellSize - 0.5f, glm::vec3(0.0f), glm::vec3(size - 1));
    const glm::ivec3 i0 = glm::min(glm::ivec3(glm::floor(g)), size - 1);
    // At the last cell both corners are the same one, so no read goes past the grid.
    const glm::ivec3 i1 = glm::min(i0 + 1, size - 1);
    const glm::vec3 f = g - glm::vec3(i0);
    float sum = 0.0f;
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose the low or high cell along x, y and z, and the eight weights
        // add up to 1.
        const int x = k & 1 ? i1.x : i0.x, y = k & 2 ? i1.y : i0.y, z = k & 4 ? i1.z : i0.z;
        const float w = (k & 1 ? f.x : 1 - f.x) * (k & 2 ? f.y : 1 - f.y) * (k & 4 ? f.z : 1 - f.z);
        sum += w * cell(x, y, z);
    }
    return sum / 255.0f;
}

std::uint64_t ambientBakeKey(const std::vector<AmbientBox>& boxes, const AmbientBakeSettings& s) {
    std::uint64_t h = fnv(&bakeVersion, sizeof bakeVersion);
    for (const AmbientBox& b : boxes) {
        h = fnv(&b.center, sizeof b.center, h);
        h = fnv(b.axis, sizeof b.axis, h);
        h = fnv(&b.half, sizeof b.half, h);
    }
    // A setting that changes the baked bytes must be hashed here, or a file from other settings
    // would match. The thread count is left out because it does not alter the bytes. The order of
    // the boxes does alter the key.
    const float values[] = {s.cellSize, s.rayLength, s.margin, s.height, s.extentLimit};
    const std::uint32_t counts[] = {static_cast<std::uint32_t>(s.rays), s.maxCells};
    h = fnv(values, sizeof values, h);
    return fnv(counts, sizeof counts, h);
}

AmbientVolume bakeAmbientVolume(const std::vector<AmbientBox>& boxes, const AmbientBakeSettings& settings, int threads) {
    AmbientVolume volume;
    Bake bake{boxes, settings, volume, hemisphereRays(std::max(settings.rays, 1)), {}, 4, {}, {}, {}};
    bake.bounds.reserve(boxes.size());
    Aabb extent;
    for (const AmbientBox& b : boxes) {
        bake.bounds.push_back(boundsOf(b));
        const Aabb& a = bake.bounds.back();
        // A box too wide still has its bounds kept, since `bounds` is indexed like `boxes`. If all
        // are too wide, the extent stays invalid and the volume comes back empty.
        if (a.hi.x - a.lo.x <= settings.extentLimit && a.hi.z - a.lo.z <= settings.extentLimit) extent.add(a);
    }
    if (!extent.valid()) return volume;
    // Round the sides and above; below the lowest box nothing is drawn to read it.
    const float margin = std::max(settings.margin, settings.rayLength);
    extent.lo -= glm::vec3(margin, settings.cellSize, margin);
    extent.hi += margin;
    // The height is measured from the lowered floor: with the default settings, geometry from 0 to
    // 30 has its floor at -0.5 and its top cut from 36 to 23.5.
    extent.hi.y = std::min(extent.hi.y, extent.lo.y + std::max(settings.height, 1.0f));
    const glm::vec3 span = extent.hi - extent.lo;
    float cell = std::max(settings.cellSize, 0.05f);
    // The cell grows by a quarter until the count fits. A span of 200 by 24 by 200 needs 400 x 48
    // x 400 = 7,680,000 cells at 0.5, over the default limit, but 320 x 39 x 320 = 3,993,600 at
    // 0.625. `maxCells` must be at least 1.
    auto cellsFor = [&](float c) { return glm::max(glm::ivec3(glm::ceil(span / c)), glm::ivec3(1)); };
    while (static_cast<double>(cellsFor(cell).x) * cellsFor(cell).y * cellsFor(cell).z > settings.maxCells) cell *= 1.25f;
    volume.cellSize = cell;
    volume.size = cellsFor(cell);
    volume.origin = extent.lo;
    const std::size_t total = static_cast<std::size_t>(volume.size.x) * volume.size.y * volume.size.z;
    volume.cells.assign(total, 255);
    bake.inside.assign(total, 0);
    // Buckets stay about 2 metres wide whatever the cell size: 4 cells of 0.5, or 3 of 0.625. This
    // must be set before the candidates are gathered, as bakeSlab divides by the same number.
    bake.bucketCells = std::max(1, static_cast<int>(std::lround(2.0f / cell)));
    bake.gatherCandidates();

    // Slabs of z handed out in turn; each cell is computed alone, so the bytes are the same
    // however the slabs fall to the threads.
    std::atomic<int> nextSlab{0};
    auto work = [&] {
        std::vector<std::uint32_t> near;
        std::vector<glm::vec3> local;
        for (int z = nextSlab++; z < volume.size.z; z = nextSlab++) bake.bakeSlab(z, near, local);
    };
    std::vector<std::thread> pool;
    // The caller works too, so `threads` - 1 are started, and 1 or less starts none.
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    // fillInside reads neighbours across slabs, so all of them must be finished first.
    for (std::thread& t : pool) t.join();
    bake.fillInside();
    return volume;
}

namespace {

// Written and read as raw memory, so a change to the fields or their order needs a new version.
// The reserved fields keep the 8-byte ones aligned without hidden padding.
struct DiskHeader {
    char magic[8] = {'S', 'F', 'A', 'M', 'B', 'V', 'O', 'L'};
    std::uint32_t version = bakeVersion;
    std::uint32_t reserved = 0;
    std::uint64_t key = 0;
    float origin[3] = {};
    float cellSize = 0;
    std::int32_t size[3] = {};
    std::uint32_t reserved2 = 0;
    std::uint64_t checksum = 0;  // of the cells
};

} // namespace

bool saveAmbientVolume(const std::string& file, std::uint64_t key, const AmbientVolume& volume) {
    if (file.empty() || volume.empty()) return false;
    std::error_code ec;
    // An error here is not looked at: without the folder, opening the file below fails and the
    // save returns false.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // Written aside and renamed over, so a reader (another instance) never sees half a file.
    static std::atomic<unsigned> serial{0};
    // The process id and the serial keep writers in other processes and threads apart. The name
    // stays in the target's folder, so the rename does not cross file systems.
    const std::string tmp = file + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
    DiskHeader h;
    h.key = key;
    for (int i = 0; i < 3; ++i) {
        h.origin[i] = volume.origin[i];
        h.size[i] = volume.size[i];
    }
    h.cellSize = volume.cellSize;
    h.checksum = fnv(volume.cells.data(), volume.cells.size());
    {
        // The block closes the stream before the rename, so buffered bytes have been handed over
        // by then.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(volume.cells.data()), static_cast<std::streamsize>(volume.cells.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<AmbientVolume> loadAmbientVolume(const std::string& file, std::uint64_t key) {
    std::ifstream in(file, std::ios::binary);
    // `want` keeps its defaults and supplies the expected magic and version.
    DiskHeader want, got;
    if (!in.read(reinterpret_cast<char*>(&got), sizeof got)) return std::nullopt;
    if (std::memcmp(got.magic, want.magic, sizeof want.magic) != 0 || got.version != want.version || got.key != key)
        return std::nullopt;
    // Written as a negated test so that a NaN cell size is refused too.
    if (!(got.cellSize > 0) || got.size[0] <= 0 || got.size[1] <= 0 || got.size[2] <= 0) return std::nullopt;
    const std::uint64_t total = static_cast<std::uint64_t>(got.size[0]) * static_cast<std::uint64_t>(got.size[1]) *
                                static_cast<std::uint64_t>(got.size[2]);
    // The size comes from the file, so it is held to 67,108,864 cells before memory is taken for
    // it.
    if (total > (64u << 20)) return std::nullopt;
    AmbientVolume v;
    v.origin = {got.origin[0], got.origin[1], got.origin[2]};
    v.cellSize = got.cellSize;
    v.size = {got.size[0], got.size[1], got.size[2]};
    v.cells.resize(static_cast<std::size_t>(total));
    if (!in.read(reinterpret_cast<char*>(v.cells.data()), static_cast<std::streamsize>(v.cells.size()))) return std::nullopt;
    // Bytes left over after the cells mean the file does not fit its header.
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    if (fnv(v.cells.data(), v.cells.size()) != got.checksum) return std::nullopt;
    return v;
}

AmbientVolume loadOrBakeAmbientVolume(const std::string& folder, const std::vector<AmbientBox>& boxes,
                                      const AmbientBakeSettings& settings, int threads, AmbientBakeReport* report) {
    AmbientBakeReport r;
    const std::uint64_t key = ambientBakeKey(boxes, settings);
    if (!folder.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "%016llx.ao", static_cast<unsigned long long>(key));
        r.file = (std::filesystem::path(folder) / name).string();
    }
    AmbientVolume volume;
    // Without a folder the path is empty and no load is tried.
    if (auto kept = r.file.empty() ? std::nullopt : loadAmbientVolume(r.file, key)) {
        volume = std::move(*kept);
        r.fromDisk = true;
    } else {
        const auto t0 = std::chrono::steady_clock::now();
        volume = bakeAmbientVolume(boxes, settings, threads);
        r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Fails for an empty path, an empty volume or a write error. The volume is still returned,
        // and the cleared path tells the report that nothing was kept.
        if (!saveAmbientVolume(r.file, key, volume)) r.file.clear();
    }
    if (report != nullptr) *report = std::move(r);
    return volume;
}

} // namespace sf
