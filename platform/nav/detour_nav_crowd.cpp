/*
 * Runs walkers on a Detour crowd laid over a built NavMesh. init has to succeed before add hands
 * out agent numbers; moveTo and stop only set a goal, and the movement happens in update. Agent
 * numbers are checked by Impl::agent, so an inactive or out of range one makes a call do nothing
 * or return zero. The mesh is held by pointer and must outlive the crowd.
 */
#include "platform/nav/nav_crowd.hpp"

#include <DetourCrowd.h>

#include "platform/nav/detour_nav.hpp"

namespace sf {

struct NavCrowd::Impl {
    dtCrowd* crowd = nullptr;
    const NavMesh* mesh = nullptr;
    ~Impl() { dtFreeCrowd(crowd); }
    const dtCrowdAgent* agent(int i) const {
        if (!crowd || i < 0 || i >= crowd->getAgentCount()) return nullptr;
        const dtCrowdAgent* a = crowd->getAgent(i);
        return a && a->active ? a : nullptr;
    }
};

NavCrowd::NavCrowd() : impl_(std::make_unique<Impl>()) {}
NavCrowd::~NavCrowd() = default;

bool NavCrowd::ready() const { return impl_->crowd != nullptr; }

void NavCrowd::clear() {
    dtFreeCrowd(impl_->crowd);
    impl_->crowd = nullptr;
    impl_->mesh = nullptr;
}

bool NavCrowd::init(const NavMesh& mesh, int maxAgents, float maxRadius) {
    // The former crowd goes first, so after a failed init ready() is false.
    clear();
    if (!mesh.ready()) return false;
    impl_->crowd = dtAllocCrowd();
    if (!impl_->crowd->init(maxAgents, maxRadius, mesh.impl_->mesh)) {
        dtFreeCrowd(impl_->crowd);
        impl_->crowd = nullptr;
        return false;
    }
    impl_->mesh = &mesh;
    return true;
}

int NavCrowd::add(Vec3 position, const NavAgentParams& params) {
    if (!impl_->crowd) return -1;
    Vec3 on;
    // Looks 1 to each side and 2 up and down; a position with no mesh in that box gets -1.
    if (!impl_->mesh->nearest(position, on, 1.0f)) return -1;
    dtCrowdAgentParams p{};
    p.radius = params.radius;
    p.height = params.height;
    p.maxAcceleration = params.maxAcceleration;
    p.maxSpeed = params.maxSpeed;
    // For a radius of 0.5 these come to 6 and 15.
    p.collisionQueryRange = params.radius * 12;
    p.pathOptimizationRange = params.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    return impl_->crowd->addAgent(&on.x, &p);
}

void NavCrowd::remove(int agent) {
    if (impl_->agent(agent)) impl_->crowd->removeAgent(agent);
}

bool NavCrowd::moveTo(int agent, Vec3 target) {
    if (!impl_->agent(agent)) return false;
    dtNavMeshQuery* query = impl_->mesh->impl_->query;
    const float half[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    float at[3];
    // Searches with the crowd's own filter, so the target is a polygon its agents may walk. ref
    // stays 0 when the box holds none.
    query->findNearestPoly(&target.x, half, impl_->crowd->getFilter(0), &ref, at);
    if (!ref) return false;
    return impl_->crowd->requestMoveTarget(agent, ref, at);
}

void NavCrowd::stop(int agent) {
    if (impl_->agent(agent)) impl_->crowd->resetMoveTarget(agent);
}

void NavCrowd::setMaxSpeed(int agent, float speed) {
    const dtCrowdAgent* a = impl_->agent(agent);
    if (!a || a->params.maxSpeed == speed) return;
    // The whole parameter set is replaced, so the other values are carried over from the agent.
    dtCrowdAgentParams p = a->params;
    p.maxSpeed = speed;
    impl_->crowd->updateAgentParameters(agent, &p);
}

void NavCrowd::update(float dt) {
    if (impl_->crowd && dt > 0) impl_->crowd->update(dt, nullptr);
}

Vec3 NavCrowd::position(int agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    return a ? Vec3(a->npos[0], a->npos[1], a->npos[2]) : Vec3(0);
}

Vec3 NavCrowd::velocity(int agent) const {
    const dtCrowdAgent* a = impl_->agent(agent);
    return a ? Vec3(a->vel[0], a->vel[1], a->vel[2]) : Vec3(0);
}

} // namespace sf
