#pragma once
// Walkers on a navigation mesh: each has a target, and the crowd steers them all along
// their paths round the walls and round each other. Detour's crowd underneath.
#include <memory>

#include "platform/core/math.hpp"

namespace sf {

class NavMesh;

struct NavAgentParams {
    float radius = 0.4f;
    float height = 1.8f;
    float maxSpeed = 3.5f;
    float maxAcceleration = 12;
};

class NavCrowd {
public:
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Ties the crowd to a mesh (dropping any walkers); false when the mesh is not ready.
    bool init(const NavMesh& mesh, int maxAgents = 64, float maxRadius = 0.6f);
    bool ready() const;
    // Drops the walkers and the mesh.
    void clear();
    // A walker standing at `position`; -1 when the crowd is full or the point is off the mesh.
    int add(Vec3 position, const NavAgentParams& params);
    void remove(int agent);
    // Sends the walker toward `target` (the nearest walkable point to it); false when there is none.
    bool moveTo(int agent, Vec3 target);
    void stop(int agent);
    void setMaxSpeed(int agent, float speed);
    void update(float dt);
    Vec3 position(int agent) const;
    Vec3 velocity(int agent) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sf
