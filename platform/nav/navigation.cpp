/*
 * Turns the scene's colliders into a navigation mesh on first demand and moves a crowd of walkers
 * over it every frame. The layout's fingerprint picks a mesh from memory; failing that, a file on
 * disk is tried, and only then is one built. Walkers join with a pointer that is called back after
 * each crowd step, filed under the crowd's agent number. Activating a scene drops the walkers and
 * the current mesh but keeps the memory cache, so a layout seen before can come back without a
 * build.
 */
#include "platform/nav/navigation.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/user_folders.hpp"

namespace sf {

Navigation::Navigation(Engine& engine) : engine_(engine) {
    engine_.provide<Navigation>(this);
    engine_.addModule(this);
}

Navigation::~Navigation() {
    engine_.removeModule(this);
    // Withdraws the service only if it is still this object, so another Navigation provided since
    // then stays registered.
    if (engine_.service<Navigation>() == this) engine_.provide<Navigation>(nullptr);
}

void Navigation::addOpening(const GameObject* object) {
    if (!object) return;
    // Removing first keeps one entry per object, so a second call replaces the earlier pose
    // instead of adding to it.
    removeOpening(object);
    openings_.push_back({object, false, glm::mat4(1.0f)});
}

void Navigation::addOpening(const GameObject* object, const glm::mat4& openWorld) {
    if (!object) return;
    removeOpening(object);
    openings_.push_back({object, true, openWorld});
}

void Navigation::removeOpening(const GameObject* object) {
    std::erase_if(openings_, [&](const Opening& o) { return o.object == object; });
}

// Reads the colliders as they stand at the time of the call. An opening without a pose is left out
// altogether, children included; one with a pose is added where it would stand when open.
void Navigation::gatherGeometry(NavGeometry& out) const {
    for (Collider* c : engine_.findObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (c->typeName() == "CharacterController") continue;
        const GameObject& o = c->gameObject();
        // The layer number selects a bit of the mask: layer 3 tests bit value 8.
        if (ignoredLayers & (1u << static_cast<unsigned>(o.layer))) continue;
        // The first match wins, so for nested openings the one registered earlier decides.
        const auto opening = std::find_if(openings_.begin(), openings_.end(), [&](const Opening& g) {
            return &o == g.object || o.isChildOf(*g.object);
        });
        if (opening == openings_.end()) out.addBox(o.localToWorld(), c->center, c->localHalfExtents());
        else if (opening->moved)
            // Where the collider stands when its opening object is open: the object's open
            // pose times the collider's place under it.
            out.addBox(opening->openWorld * glm::inverse(opening->object->localToWorld()) * o.localToWorld(), c->center,
                       c->localHalfExtents());
    }
}

namespace {

// A kept mesh: this header, then the backend's bytes.
struct DiskHeader {
    char magic[8] = {'S', 'F', 'N', 'A', 'V', 'M', 'S', 'H'};
    std::uint32_t version = 1;
    // Fills the gap before the 8-byte key, so the header, written as raw memory, has no padding
    // with undefined bytes in it.
    std::uint32_t reserved = 0;
    std::uint64_t key = 0;      // the layout's fingerprint mixed with the build settings
    std::uint64_t size = 0;     // bytes after the header
    std::uint64_t checksum = 0; // of those bytes
};

std::uint64_t fnv(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Hashes the six settings on top of the layout's fingerprint, so changing agentRadius from 0.4 to
// 0.5 leads to another file. A new build setting has to be listed here too, or a mesh built with
// its old value would be taken back.
std::uint64_t diskKey(std::uint64_t layout, const NavBuildSettings& s) {
    const float values[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope};
    return fnv(values, sizeof values, layout);
}

} // namespace

std::string Navigation::defaultDiskCache() {
    return (userCacheFolder() / "navigation").string();
}

// Any mismatch or short read gives nullptr, which mesh() answers by building afresh and writing
// the file again.
std::unique_ptr<NavMesh> Navigation::fromDisk(const std::string& file, std::uint64_t key) const {
    std::ifstream in(file, std::ios::binary);
    DiskHeader want, got;
    if (!in.read(reinterpret_cast<char*>(&got), sizeof got)) return nullptr;
    // The size is checked before it is used to allocate: at most 64 << 20, that is 67108864 bytes,
    // so a damaged header cannot ask for a huge buffer.
    if (std::memcmp(got.magic, want.magic, sizeof want.magic) != 0 || got.version != want.version ||
        got.key != key || got.size == 0 || got.size > (64u << 20))
        return nullptr;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(got.size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return nullptr;
    if (fnv(bytes.data(), bytes.size()) != got.checksum) return nullptr;
    auto mesh = std::make_unique<NavMesh>();
    if (!mesh->load(bytes, settings)) return nullptr;
    return mesh;
}

void Navigation::toDisk(const std::string& file, std::uint64_t key, const NavMesh& mesh) const {
    const std::vector<unsigned char> bytes = mesh.serialize();
    if (bytes.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // Written aside and renamed over, so a reader (another instance) never sees half a file.
    static std::atomic<unsigned> serial{0};
    // Process id and counter together keep two instances, or two writes in one process, off the
    // same temporary file. It lies beside the target because a rename cannot cross file systems.
    const std::string tmp = file + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
    DiskHeader h;
    h.key = key;
    h.size = bytes.size();
    h.checksum = fnv(bytes.data(), bytes.size());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open ends here as well, since writing to an unopened stream sets its error
        // state. The kept mesh is only a shortcut, so the failure is not reported.
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

// Does its work once and then repeats the answer, a null one included, until sceneActivated()
// resets `tried_`. Colliders or openings changed in between do not alter the mesh.
const NavMesh* Navigation::mesh() {
    if (tried_) return current_;
    tried_ = true;
    NavGeometry geometry;
    gatherGeometry(geometry);
    const std::uint64_t key = geometry.fingerprint();
    // Stays 0 when the mesh comes from memory or disk; only a real build is timed.
    lastBuildMs_ = 0;
    if (auto it = cache_.find(key); it != cache_.end()) {
        current_ = it->second.get();
    } else {
        std::string file;
        const std::uint64_t kept = diskKey(key, settings);
        if (!diskCache.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(kept));
            file = (std::filesystem::path(diskCache) / name).string();
        }
        std::unique_ptr<NavMesh> built = file.empty() ? nullptr : fromDisk(file, kept);
        if (!built) {
            built = std::make_unique<NavMesh>();
            std::string error;
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = built->build(geometry, settings, &error);
            lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (!ok) {
                sf::log("Navigation: no walkable area in the level (" + error + "); enemies stand guard");
                current_ = nullptr;
                return nullptr;
            }
            if (!file.empty()) toDisk(file, kept, *built);
        }
        // Makes room before inserting, so at most four meshes are held. The one dropped is
        // whichever comes first in the container, not the oldest.
        if (cache_.size() >= 4) cache_.erase(cache_.begin());
        // Taken before the move: moving the unique_ptr hands over ownership but leaves the mesh at
        // the same address.
        current_ = built.get();
        cache_[key] = std::move(built);
    }
    // Tying the crowd to a mesh drops its agents, so the table of walkers indexed by agent number
    // has to be emptied with it.
    crowd_.init(*current_);
    walkers_.clear();
    return current_;
}

// The first walker to join may trigger the whole mesh build. The result is the agent number to
// give back to leave(), or -1 when there is no mesh or no place for the walker.
int Navigation::join(NavWalker* walker, Vec3 position, const NavAgentParams& params) {
    if (!mesh()) return -1;
    const int agent = crowd_.add(position, params);
    if (agent < 0) return -1;
    // Agent numbers index the table directly: agent 5 in a table of 2 grows it to 6, with the
    // slots between left null.
    if (walkers_.size() <= static_cast<size_t>(agent)) walkers_.resize(static_cast<size_t>(agent) + 1, nullptr);
    walkers_[static_cast<size_t>(agent)] = walker;
    return agent;
}

void Navigation::leave(int agent) {
    if (agent < 0 || static_cast<size_t>(agent) >= walkers_.size()) return;
    // The slot is emptied rather than erased, as erasing would shift the walkers after it away
    // from their agent numbers.
    walkers_[static_cast<size_t>(agent)] = nullptr;
    crowd_.remove(agent);
}

void Navigation::animate(Engine& e) {
    if (!crowd_.ready()) return;
    const float dt = e.time().deltaTime;
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0)) return;
    crowd_.update(dt);
    // The whole crowd steps first, so every walker hears of the same step. Indexing with size()
    // read afresh copes with a callback that makes the table grow, where iterators would be
    // invalidated.
    for (size_t i = 0; i < walkers_.size(); ++i)
        if (NavWalker* w = walkers_[i])
            w->crowdMoved(crowd_.position(static_cast<int>(i)), crowd_.velocity(static_cast<int>(i)));
}

void Navigation::sceneActivated(Engine&) {
    // The new scene's layout is known only once it has started; its walkers ask again.
    tried_ = false;
    current_ = nullptr;
    walkers_.clear();
    crowd_.clear();
}

} // namespace sf
