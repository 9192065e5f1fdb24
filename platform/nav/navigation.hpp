#pragma once
// The running level's navigation: the mesh of its walkable surface, built from the solid
// static colliders the first time a walker asks (after the level's start, so only the shown
// layout counts; a layout seen before reuses its mesh), and the crowd that moves the walkers,
// stepped once a frame after the updates. Walkers register here; nothing scans for them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/nav/nav_crowd.hpp"
#include "platform/nav/nav_mesh.hpp"

namespace sf {

// A walker the crowd moves: told its new place after every crowd step.
class NavWalker {
public:
    virtual ~NavWalker() = default;
    virtual void crowdMoved(Vec3 position, Vec3 velocity) = 0;
};

class Navigation final : public EngineModule {
public:
    // Provides itself as the Navigation service and joins the frame.
    explicit Navigation(Engine& engine);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    NavBuildSettings settings;
    // Where built meshes are kept between runs, one file per layout and settings (empty: not
    // kept). A layout met before loads in a few milliseconds instead of being built again.
    std::string diskCache = defaultDiskCache();
    static std::string defaultDiskCache();
    std::uint32_t ignoredLayers = 1u << 13; // the enemies' own body parts are not ground

    // The running scene's mesh, built now if it is not yet; nullptr when the scene has no
    // walkable area (logged once).
    const NavMesh* mesh();
    // Objects left out of the mesh with everything below them (doors' leaves), so that paths
    // go through the doorways they close; added before the first walker asks. With
    // `openWorld` (where the object stands when open, in world space) its solid colliders
    // count there instead, so that paths also keep clear of a door's open leaves.
    void addOpening(const GameObject* object);
    void addOpening(const GameObject* object, const glm::mat4& openWorld);
    void removeOpening(const GameObject* object);
    // Collects the solid static geometry of the running scene.
    void gatherGeometry(NavGeometry& out) const;
    // Milliseconds the last build took (0 when a cached mesh was reused).
    double lastBuildMilliseconds() const { return lastBuildMs_; }

    // Adds a walker standing at `position`; -1 when there is no mesh or it stands off it.
    int join(NavWalker* walker, Vec3 position, const NavAgentParams& params);
    void leave(int agent);
    NavCrowd& crowd() { return crowd_; }

    void animate(Engine&) override;
    void sceneActivated(Engine&) override;

private:
    std::unique_ptr<NavMesh> fromDisk(const std::string& file, std::uint64_t key) const;
    void toDisk(const std::string& file, std::uint64_t key, const NavMesh& mesh) const;

    Engine& engine_;
    std::map<std::uint64_t, std::unique_ptr<NavMesh>> cache_; // by layout fingerprint
    NavMesh* current_ = nullptr;
    bool tried_ = false;
    double lastBuildMs_ = 0;
    NavCrowd crowd_;
    std::vector<NavWalker*> walkers_; // by crowd agent index
    struct Opening {
        const GameObject* object = nullptr;
        bool moved = false;       // counted at `openWorld`, else left out
        glm::mat4 openWorld{1.0f};
    };
    std::vector<Opening> openings_;
};

} // namespace sf
