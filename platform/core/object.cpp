/*
 * Keeps game objects in a tree and derives their world transforms from local ones. Only the local
 * position, rotation and scale are stored; world values are worked out by recursing up the parents
 * on each call, and world setters convert back to local through the parent. Changes of parent or
 * active flag end in refreshActive, which tells the engine when a live object's effective state
 * has to change. worldVersion lets a caller detect a moved object without comparing matrices.
 */
#include "platform/core/object.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace sf {

namespace {
// One counter serves the objects of all scenes, so ids are not reused; the first is 1.
uint64_t nextObjectId() {
    static uint64_t next = 1;
    return next++;
}
} // namespace

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), id_(nextObjectId()) {}
GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return; // never under itself
    // The world pose must be read before the relinking below, since it is computed through the old
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        scene_->removeRoot(this);
    }
    // The new parent has to be in place before the setters run, as they convert through parent_.
    // The object joins the end of its new siblings.
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else scene_->addRoot(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. Where the
        // parent's scale is 0 the world value is kept, avoiding a division by zero.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // A root counts as having an active parent.
    if (live_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Walks one name per step among direct children: "arm/hand" finds arm here, then hand under it.
// The first match wins, objects awaiting destruction are skipped, and an empty path gives this
// object itself.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name == part && !c->destroyPending_) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
    if (!parent_) return name;
    return parent_->path() + "/" + name;
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (auto* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::setActive(bool active) {
    activeSelf_ = active;
    if (live_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Calls the engine only when the wanted state differs from activeInHierarchy_, so repeated calls
// with nothing changed do nothing. Under an inactive parent, setActive(true) just records the
// flag.
void GameObject::refreshActive(bool parentActive) {
    bool should = parentActive && activeSelf_ && !destroyPending_;
    if (should && !activeInHierarchy_) engine().objectActivated(*this);
    else if (!should && activeInHierarchy_) engine().objectDeactivated(*this);
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPosition) : localPosition; }

void GameObject::setPosition(Vec3 p) { localPosition = parent_ ? parent_->inverseTransformPoint(p) : p; }

Quat GameObject::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void GameObject::setRotation(Quat r) {
    // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing
    // stops rounding error from building up.
    localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

Vec3 GameObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

glm::mat4 GameObject::localToWorld() const {
    // Read from the right: scale first, then rotate, then move.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1), localScale);
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 GameObject::transformPoint(Vec3 local) const { return Vec3(localToWorld() * glm::vec4(local, 1)); }

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1));
}

std::uint64_t GameObject::worldVersion(std::uint64_t epoch) const {
    static std::uint64_t lastVersion = 0;
    // Within one epoch the stored answer is returned unchecked, so a caller must pass a new epoch
    // to see later moves.
    if (seen_.epoch == epoch) return seen_.version;
    const std::uint64_t parentVersion = parent_ ? parent_->worldVersion(epoch) : 0;
    // Version 0 means not computed yet. If a root has 1 and its child 2, moving the root gives it
    // 3 in the next epoch; the child sees a new parentVersion and takes 4, though its own values
    // are unchanged.
    if (seen_.version == 0 || localPosition != seen_.position || localRotation != seen_.rotation ||
        localScale != seen_.scale || parent_ != seen_.parent || parentVersion != seen_.parentVersion) {
        seen_.position = localPosition;
        seen_.rotation = localRotation;
        seen_.scale = localScale;
        seen_.parent = parent_;
        seen_.parentVersion = parentVersion;
        seen_.version = ++lastVersion;
    }
    seen_.epoch = epoch;
    return seen_.version;
}

void GameObject::rotate(Vec3 euler, Space space) {
    Quat q = quatFromEuler(euler);
    // Multiplying on the right turns about the object's own axes; on the left, about the world's.
    if (space == Space::Self) localRotation = glm::normalize(localRotation * q);
    else setRotation(q * rotation());
}

void GameObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before the engine is told, so the component already knows its object by
    // then. The component must not be null. This object owns it, and the returned pointer survives
    // growth of the list.
    c->object_ = this;
    components_.push_back(std::move(component));
    engine().componentAdded(*c);
    return c;
}

} // namespace sf
