#include "platform/kit/door.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/nav_agent.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/kit/prop_parts.hpp"
#include "platform/nav/navigation.hpp"

namespace sf {

namespace {

// An enemy only opens a door it is walking through, not one it happens to stand beside.
constexpr float kWalking = 0.2f; // metres per second
// How far off the player's facing the door may be for Use to reach it.
constexpr float kUseCone = 0.5f; // cosine of 60 degrees
// An open leaf turns solid once nobody has stood where it rests for this long (the doorway's
// trigger reports who stands in it every physics step).
constexpr float kRestingClearFor = 0.1f; // seconds

bool overlaps(const Bounds& a, const Bounds& b) {
    return glm::all(glm::lessThan(a.min, b.max)) && glm::all(glm::lessThan(b.min, a.max));
}

} // namespace

void Door::awake() {
    if (!leaf && !gameObject().children().empty()) leaf = gameObject().children().front();
    GameObject* leaves[2] = {leaf, secondLeaf};
    for (int i = 0; i < 2; ++i) {
        if (!leaves[i]) continue;
        closedPosition_[i] = leaves[i]->localPosition;
        closedRotation_[i] = leaves[i]->localRotation;
        for (Collider* c : leaves[i]->getComponentsInChildren<Collider>(true))
            if (!c->isTrigger()) leafColliders_.push_back(c);
    }
}

void Door::start() {
    if (GameObject* p = engine().findWithTag("Player")) {
        player_ = p;
        input_ = p->getComponent<PlayerInput>();
    }
}

void Door::onEnable() {
    engine().roster<Door>().add(*this, slot_);
    if (auto* nav = engine().service<Navigation>()) {
        if (leaf) nav->addOpening(leaf, openWorld(0));
        if (secondLeaf) nav->addOpening(secondLeaf, openWorld(1));
    }
}

void Door::onDisable() {
    engine().roster<Door>().remove(slot_);
    usable_ = false;
    if (auto* nav = engine().service<Navigation>()) {
        if (leaf) nav->removeOpening(leaf);
        if (secondLeaf) nav->removeOpening(secondLeaf);
    }
}

void Door::onDestroy() { engine().roster<Door>().remove(slot_); }

glm::mat4 Door::openWorld(int i) const {
    const GameObject* l = i == 0 ? leaf : secondLeaf;
    const float side = i == 0 ? 1.0f : -1.0f;
    const Vec3 position = sliding ? closedPosition_[i] + slideOffset * side : closedPosition_[i];
    const Quat rotation = sliding ? closedRotation_[i] : closedRotation_[i] * angleAxis(side * openAngle, kUp);
    const glm::mat4 parent = l->parent() ? l->parent()->localToWorld() : glm::mat4(1.0f);
    return glm::scale(glm::translate(parent, position) * glm::mat4_cast(rotation), l->localScale);
}

void Door::Open() {
    occupiedAt_ = std::max(occupiedAt_, static_cast<float>(time().time));
    if (open_) return;
    open_ = true;
    setSolid(false);
    playPropSound(gameObject(), openSound);
}

void Door::close() {
    if (!open_) return;
    open_ = false;
    setSolid(false);
    playPropSound(gameObject(), closeSound);
}

void Door::onTriggerStay(Collider& other) {
    GameObject& o = other.gameObject();
    bool walkingEnemy = false;
    if (o.tag != "Player") {
        NpcController* npc = o.getComponentInParent<NpcController>();
        if (!npc) return;
        // Standing (or lying) where an open leaf comes to rest keeps it from turning solid
        // on top of them.
        if (!solid_ && amount_ >= 1) noteRestingLeafBlocked(other);
        if (!npc->enabled() || npc->dead()) return;
        const NavAgent* agent = npc->agent;
        walkingEnemy = agent && glm::length(agent->velocity()) > kWalking;
    } else if (!solid_ && amount_ >= 1) {
        noteRestingLeafBlocked(other);
    }
    // Anyone in the doorway keeps an open door open, and opens one swinging shut on them.
    if (walkingEnemy || open_ || amount_ > 0) Open();
}

void Door::noteRestingLeafBlocked(const Collider& other) {
    const Bounds them = other.bounds();
    for (const Collider* c : leafColliders_)
        if (overlaps(c->bounds(), them)) {
            restingLeafBlockedAt_ = static_cast<float>(time().time);
            return;
        }
}

bool Door::playerFacesIt() const {
    if (!player_ || !player_->activeInHierarchy()) return false;
    Vec3 to = gameObject().position() - player_->position();
    to.y = 0;
    Vec3 facing = player_->forward();
    facing.y = 0;
    const float distance = glm::length(to);
    const float facingLength = glm::length(facing);
    return distance <= useDistance &&
           (distance < 0.3f || (facingLength > 1e-4f && glm::dot(to / distance, facing / facingLength) >= kUseCone));
}

void Door::update() {
    const float now = static_cast<float>(time().time);
    usable_ = !open_ && playerFacesIt();
    if (usable_ && input_ && input_->usePress()) {
        Open();
        usable_ = false;
    }
    if (open_ && now - occupiedAt_ > stayOpenTime) close();
    const float dt = time().deltaTime;
    const float step = openDuration > 0 ? dt / openDuration : 1.0f;
    const float was = amount_;
    amount_ = open_ ? std::min(1.0f, amount_ + step) : std::max(0.0f, amount_ - step);
    if (amount_ != was) pose();
    // Arrived open: who stands where the leaves rest is known after the next trigger reports.
    if (amount_ == 1 && was < 1) restingLeafBlockedAt_ = now;
    if (amount_ == 0 && !open_ && !solid_) setSolid(true);
    if (amount_ == 1 && open_ && !solid_ && now - restingLeafBlockedAt_ > kRestingClearFor) setSolid(true);
}

void Door::pose() {
    // Eased, so the leaves start and stop gently.
    const float t = amount_ * amount_ * (3 - 2 * amount_);
    GameObject* leaves[2] = {leaf, secondLeaf};
    for (int i = 0; i < 2; ++i) {
        if (!leaves[i]) continue;
        const float side = i == 0 ? 1.0f : -1.0f;
        if (sliding) leaves[i]->localPosition = closedPosition_[i] + slideOffset * (side * t);
        else leaves[i]->localRotation = closedRotation_[i] * angleAxis(side * openAngle * t, kUp);
    }
}

void Door::setSolid(bool solid) {
    solid_ = solid;
    for (Collider* c : leafColliders_) c->setEnabled(solid);
}

void Door::describe(TypeBuilder<Door>& t) {
    t.field("sliding", &Door::sliding)
        .field("openAngle", &Door::openAngle)
        .field("slideOffset", &Door::slideOffset)
        .field("openDuration", &Door::openDuration)
        .field("stayOpenTime", &Door::stayOpenTime)
        .field("useDistance", &Door::useDistance)
        .field("leaf", &Door::leaf)
        .field("secondLeaf", &Door::secondLeaf)
        .field("openSound", &Door::openSound)
        .field("closeSound", &Door::closeSound)
        .hidden("open", &Door::open_)
        .hidden("openAmount", &Door::amount_)
        .op("Open", &Door::Open);
}

} // namespace sf
