/*
 * Keeps one handle into the level's crowd and steers through it. join obtains the handle,
 * SetDestination passes speed and target on, and crowdMoved writes the position it is given back
 * to the object. A handle of -1 means outside the crowd.
 */
#include "platform/kit/nav_agent.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace sf {

bool NavAgent::join() {
    if (agent_ >= 0) return true;
    // A refusal is final for this component, whereas a Navigation service that is not there yet
    // leaves the way open to try again.
    if (refused_) return false;
    Navigation* nav = engine().service<Navigation>();
    if (!nav) return false;
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.maxSpeed = walkSpeed;
    agent_ = nav->join(this, gameObject().position(), p);
    if (agent_ < 0) {
        refused_ = true;
        if (nav->mesh())
            sf::log("NavAgent on '" + gameObject().path() + "' stands off the navigation mesh; it stands guard");
    }
    return agent_ >= 0;
}

bool NavAgent::onMesh() { return join(); }

bool NavAgent::SetDestination(Vec3 destination, bool run) {
    if (!join()) return false;
    Navigation* nav = engine().service<Navigation>();
    // Set before the early return below, so a change from walk to run takes effect even when the
    // route is kept.
    nav->crowd().setMaxSpeed(agent_, run ? runSpeed : walkSpeed);
    // Asking again every frame would replan every frame: only a new place, or now and then.
    const float now = static_cast<float>(time().time);
    // A target that shifted 0.3 m after 0.4 s keeps the route; a shift of 0.6 m, or a full second,
    // asks again.
    if (moving_ && glm::length(destination - destination_) < 0.5f && now - requestedAt_ < 1.0f) return true;
    destination_ = destination;
    requestedAt_ = now;
    moving_ = nav->crowd().moveTo(agent_, destination);
    return moving_;
}

void NavAgent::Stop() {
    if (agent_ < 0 || !moving_) return;
    if (Navigation* nav = engine().service<Navigation>()) nav->crowd().stop(agent_);
    moving_ = false;
}

void NavAgent::crowdMoved(Vec3 position, Vec3 velocity) {
    gameObject().setPosition(position);
    velocity_ = {velocity.x, 0, velocity.z};
}

void NavAgent::onDisable() {
    if (agent_ >= 0)
        if (Navigation* nav = engine().service<Navigation>()) nav->leave(agent_);
    // Clearing the handle lets a later join enter afresh from wherever the object then stands.
    agent_ = -1;
    moving_ = false;
    velocity_ = Vec3(0);
}

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("walkSpeed", &NavAgent::walkSpeed)
        .field("runSpeed", &NavAgent::runSpeed)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height);
}

} // namespace sf
