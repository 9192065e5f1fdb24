// The crowd on the walkable height grid: each walker follows the corners of its path,
// keeps apart from the others and off the edges of the floor, speeds up and slows down
// within its acceleration, and moves over the linked cells, sliding along their edges.
#include <algorithm>
#include <cmath>

#include "platform/nav/grid_nav.hpp"
#include "platform/nav/nav_crowd.hpp"

namespace sf {

namespace {

struct Walker {
    bool active = false;
    NavAgentParams params;
    int node = -1;
    Vec3 position{0}, velocity{0}, desired{0};
    Vec3 before{0}; // where it stood before this step's move
    bool moving = false;
    Vec3 target{0};
    int targetNode = -1;
    std::vector<Vec3> corners;
    size_t next = 0;
    float replanAt = 0;
};

Vec2 flat(Vec3 v) { return {v.x, v.z}; }

} // namespace

struct NavCrowd::Impl {
    const GridNav* grid = nullptr;
    std::vector<Walker> walkers;
    float clock = 0;

    Walker* get(int i) {
        if (!grid || i < 0 || static_cast<size_t>(i) >= walkers.size()) return nullptr;
        Walker& w = walkers[static_cast<size_t>(i)];
        return w.active ? &w : nullptr;
    }
    const Walker* get(int i) const { return const_cast<Impl*>(this)->get(i); }

    void plan(Walker& w) {
        grid->path(w.node, w.position, w.targetNode, w.target, w.corners);
        w.next = w.corners.size() > 1 ? 1 : 0;
    }

    // The velocity the walker wants: toward its next corner, slowing on the last stretch.
    void steer(Walker& w) {
        w.desired = Vec3(0);
        if (!w.moving || w.corners.empty()) return;
        const float reach = std::max(0.05f, w.params.radius * 0.25f);
        while (w.next + 1 < w.corners.size() &&
               glm::length(flat(w.corners[w.next]) - flat(w.position)) < reach)
            ++w.next;
        // A later corner in clear sight is taken at once.
        if (w.next + 1 < w.corners.size() && grid->lineWalk(w.node, w.position, w.corners[w.next + 1]) >= 0)
            ++w.next;
        // Pushed where the corner is out of sight: plan again, now and then.
        if (grid->lineWalk(w.node, w.position, w.corners[w.next]) < 0 && clock >= w.replanAt) {
            w.replanAt = clock + 0.5f;
            plan(w);
        }
        const Vec2 to = flat(w.corners[w.next]) - flat(w.position);
        const float dist = glm::length(to);
        const bool lastCorner = w.next + 1 >= w.corners.size();
        if (dist < 1e-3f) return;
        float speed = w.params.maxSpeed;
        const float slowDown = w.params.radius * 2;
        if (lastCorner && dist < slowDown) speed *= dist / slowDown;
        const Vec2 v = to / dist * speed;
        w.desired = {v.x, 0, v.y};
    }
};

NavCrowd::NavCrowd() : impl_(std::make_unique<Impl>()) {}
NavCrowd::~NavCrowd() = default;

bool NavCrowd::ready() const { return impl_->grid != nullptr; }

void NavCrowd::clear() {
    impl_->grid = nullptr;
    impl_->walkers.clear();
}

bool NavCrowd::init(const NavMesh& mesh, int maxAgents, float) {
    clear();
    if (!mesh.ready() || maxAgents <= 0) return false;
    impl_->grid = &mesh.impl_->grid;
    impl_->walkers.resize(static_cast<size_t>(maxAgents));
    for (Walker& w : impl_->walkers) w.corners.reserve(64);
    return true;
}

int NavCrowd::add(Vec3 position, const NavAgentParams& params) {
    if (!impl_->grid) return -1;
    Vec3 on;
    const int node = impl_->grid->nearest(position, {1, 2, 1}, &on);
    if (node < 0) return -1;
    for (size_t i = 0; i < impl_->walkers.size(); ++i) {
        Walker& w = impl_->walkers[i];
        if (w.active) continue;
        w.active = true;
        w.params = params;
        w.node = node;
        w.position = on;
        w.velocity = w.desired = Vec3(0);
        w.moving = false;
        w.corners.clear();
        w.next = 0;
        return static_cast<int>(i);
    }
    return -1;
}

void NavCrowd::remove(int agent) {
    if (Walker* w = impl_->get(agent)) w->active = false;
}

bool NavCrowd::moveTo(int agent, Vec3 target) {
    Walker* w = impl_->get(agent);
    if (!w) return false;
    Vec3 at;
    const int node = impl_->grid->nearest(target, {2, 4, 2}, &at);
    if (node < 0) return false;
    w->target = at;
    w->targetNode = node;
    w->moving = true;
    w->replanAt = impl_->clock + 0.5f;
    impl_->plan(*w);
    return true;
}

void NavCrowd::stop(int agent) {
    if (Walker* w = impl_->get(agent)) {
        w->moving = false;
        w->corners.clear();
    }
}

void NavCrowd::setMaxSpeed(int agent, float speed) {
    if (Walker* w = impl_->get(agent)) w->params.maxSpeed = speed;
}

void NavCrowd::update(float dt) {
    if (!impl_->grid || !(dt > 0)) return;
    Impl& c = *impl_;
    const GridNav& grid = *c.grid;
    c.clock += dt;
    std::vector<Walker>& ws = c.walkers;
    for (Walker& w : ws)
        if (w.active) c.steer(w);

    for (size_t i = 0; i < ws.size(); ++i) {
        Walker& w = ws[i];
        if (!w.active) continue;
        // Apart from the others: pushed away from those nearer than twice their radii.
        Vec2 push(0);
        for (size_t j = 0; j < ws.size(); ++j) {
            if (j == i || !ws[j].active) continue;
            const Vec2 d = flat(w.position) - flat(ws[j].position);
            const float range = (w.params.radius + ws[j].params.radius) * 2;
            const float dist = glm::length(d);
            if (dist >= range || dist < 1e-4f) continue;
            const float k = 1 - (dist / range) * (dist / range);
            push += d / dist * (2.0f * k);
            // One in the way ahead: step aside, to the side it is not on (the right when
            // it is straight ahead), so walkers meeting head on pass each other.
            const float speed = glm::length(flat(w.desired));
            if (speed > 1e-3f) {
                const Vec2 ahead = flat(w.desired) / speed;
                if (glm::dot(-d, ahead) > 0) {
                    const Vec2 right(ahead.y, -ahead.x);
                    const float side = glm::dot(d, right) >= -1e-3f ? 1.0f : -1.0f;
                    push += right * (side * w.params.maxSpeed * k);
                }
            }
        }
        // Off the floor's edges: pushed back from an edge the walker has come within half a
        // cell of.
        const float margin = grid.cellSize() * 0.5f;
        for (int d = 0; d < 4; ++d) {
            if (grid.open(w.node, d)) continue;
            const float along = d == 0 || d == 2 ? w.position.x : w.position.z;
            const float gap = std::abs(grid.edge(w.node, d) - along);
            if (gap < margin) push -= Vec2(GridNav::kDx[d], GridNav::kDz[d]) * (w.params.maxSpeed * (1 - gap / margin));
        }
        Vec2 want = flat(w.desired) + push;
        const float top = std::max(w.params.maxSpeed, 0.0f);
        if (const float l = glm::length(want); l > top && l > 0) want *= top / l;
        Vec2 change = want - flat(w.velocity);
        const float maxChange = w.params.maxAcceleration * dt;
        if (const float l = glm::length(change); l > maxChange && l > 0) change *= maxChange / l;
        const Vec2 v = flat(w.velocity) + change;
        w.velocity = {v.x, 0, v.y};
    }

    // Move, then part walkers that still overlap, a few rounds.
    for (Walker& w : ws) {
        if (!w.active) continue;
        w.before = w.position;
        grid.move(w.node, w.position, w.velocity * dt);
    }
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < ws.size(); ++i) {
            if (!ws[i].active) continue;
            for (size_t j = i + 1; j < ws.size(); ++j) {
                if (!ws[j].active) continue;
                Walker& a = ws[i];
                Walker& b = ws[j];
                Vec2 d = flat(a.position) - flat(b.position);
                const float r = a.params.radius + b.params.radius;
                const float dist = glm::length(d);
                if (dist >= r || std::abs(a.position.y - b.position.y) > std::max(a.params.height, b.params.height))
                    continue;
                d = dist > 1e-4f ? d / dist : Vec2(i % 2 ? 1.0f : -1.0f, 0.0f);
                const Vec2 half = d * ((r - dist) * 0.5f);
                grid.move(a.node, a.position, {half.x, 0, half.y});
                grid.move(b.node, b.position, {-half.x, 0, -half.y});
            }
        }
    }
    for (Walker& w : ws) {
        if (!w.active) continue;
        const Vec3 moved = (w.position - w.before) / dt;
        w.velocity = {moved.x, 0, moved.z};
    }
}

Vec3 NavCrowd::position(int agent) const {
    const Walker* w = impl_->get(agent);
    return w ? w->position : Vec3(0);
}

Vec3 NavCrowd::velocity(int agent) const {
    const Walker* w = impl_->get(agent);
    return w ? w->velocity : Vec3(0);
}

} // namespace sf
