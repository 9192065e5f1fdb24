#include "platform/nav/navigation.hpp"

#include <algorithm>
#include <chrono>

#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

Navigation::Navigation(Engine& engine) : engine_(engine) {
    engine_.provide<Navigation>(this);
    engine_.addModule(this);
}

Navigation::~Navigation() {
    engine_.removeModule(this);
    if (engine_.service<Navigation>() == this) engine_.provide<Navigation>(nullptr);
}

void Navigation::addOpening(const GameObject* object) {
    if (!object) return;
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

void Navigation::gatherGeometry(NavGeometry& out) const {
    for (Collider* c : engine_.findObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (c->typeName() == "CharacterController") continue;
        const GameObject& o = c->gameObject();
        if (ignoredLayers & (1u << static_cast<unsigned>(o.layer))) continue;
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

const NavMesh* Navigation::mesh() {
    if (tried_) return current_;
    tried_ = true;
    NavGeometry geometry;
    gatherGeometry(geometry);
    const std::uint64_t key = geometry.fingerprint();
    lastBuildMs_ = 0;
    if (auto it = cache_.find(key); it != cache_.end()) {
        current_ = it->second.get();
    } else {
        auto built = std::make_unique<NavMesh>();
        std::string error;
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = built->build(geometry, settings, &error);
        lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            sf::log("Navigation: no walkable area in the level (" + error + "); enemies stand guard");
            current_ = nullptr;
            return nullptr;
        }
        if (cache_.size() >= 4) cache_.erase(cache_.begin());
        current_ = built.get();
        cache_[key] = std::move(built);
    }
    crowd_.init(*current_);
    walkers_.clear();
    return current_;
}

int Navigation::join(NavWalker* walker, Vec3 position, const NavAgentParams& params) {
    if (!mesh()) return -1;
    const int agent = crowd_.add(position, params);
    if (agent < 0) return -1;
    if (walkers_.size() <= static_cast<size_t>(agent)) walkers_.resize(static_cast<size_t>(agent) + 1, nullptr);
    walkers_[static_cast<size_t>(agent)] = walker;
    return agent;
}

void Navigation::leave(int agent) {
    if (agent < 0 || static_cast<size_t>(agent) >= walkers_.size()) return;
    walkers_[static_cast<size_t>(agent)] = nullptr;
    crowd_.remove(agent);
}

void Navigation::animate(Engine& e) {
    if (!crowd_.ready()) return;
    const float dt = e.time().deltaTime;
    if (!(dt > 0)) return;
    crowd_.update(dt);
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
