#pragma once
// Walks its object over the level's navigation mesh: given a destination, the level's crowd
// finds the way round walls and other walkers and moves the object a little every frame.
// It joins the crowd the first time it is asked to walk; one standing off the mesh says so
// once and stays where it is.
#include "platform/core/fields.hpp"
#include "platform/nav/navigation.hpp"

namespace sf {

class NavAgent : public Component, public NavWalker {
    SF_COMPONENT(NavAgent)
public:
    float walkSpeed = 1.8f;  // metres per second
    float runSpeed = 4.2f;
    float radius = 0.4f;
    float height = 1.8f;

    // Heads for the walkable point nearest `destination`; false when it cannot walk.
    bool SetDestination(Vec3 destination, bool run);
    void Stop();
    // In the crowd (on the mesh).
    bool onMesh();
    // Horizontal speed of the last crowd step, metres per second.
    Vec3 velocity() const { return velocity_; }

    void crowdMoved(Vec3 position, Vec3 velocity) override;
    // Joins the crowd at the end of its first frame, when every start has run (so only the
    // level's shown layout counts), rather than at its first walk in the middle of play,
    // where building the mesh would stall that frame.
    void lateUpdate() override {
        if (agent_ < 0 && !refused_) join();
    }
    void onDisable() override;
    static void describe(TypeBuilder<NavAgent>& t);

private:
    bool join();

    int agent_ = -1;
    bool refused_ = false;
    bool moving_ = false;
    Vec3 destination_{0};
    Vec3 velocity_{0};
    float requestedAt_ = -1e9f;
};

} // namespace sf
