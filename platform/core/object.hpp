#pragma once
// Scene objects and components.
//
// A GameObject has a name, a tag, a layer (0-31), an active flag, a parent and children,
// and a transform (local position, rotation and scale). Components attach to it by type
// and receive the engine's calls at fixed moments (see Component). Objects are owned by
// their scene; destroying one takes effect at the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace sf {

class Component;
class Engine;
class Scene;

enum class Space { Self, World };

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    uint64_t id() const { return id_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // --- hierarchy
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents this object (nullptr: a root of its scene). With worldPositionStays the
    // world pose is kept, otherwise the local pose is.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    // The descendant at a relative path like "Arm/Hand", or nullptr.
    GameObject* findChild(std::string_view path) const;
    // Slash-separated names from the scene root, e.g. "Canvas/HUD/Ammo".
    std::string path() const;
    bool isChildOf(const GameObject& ancestor) const;

    // --- activation
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows (true) or hides (false) the object; components are enabled/disabled with it.
    void setActive(bool active);

    // --- transform
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    Quat rotation() const;
    void setRotation(Quat worldRotation);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation); }
    void setLocalEulerAngles(Vec3 degrees) { localRotation = quatFromEuler(degrees); }
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    glm::mat4 localToWorld() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 localDirection) const { return rotation() * localDirection; }
    Vec3 inverseTransformDirection(Vec3 worldDirection) const {
        return glm::inverse(rotation()) * worldDirection;
    }
    // A number that changes when this object's world pose or scale may have changed: its
    // own local transform, its parent, or an ancestor's. The local values are compared
    // with those seen last at most once per `epoch` (Engine::nextPoseEpoch()), so a pass
    // over many objects of one hierarchy looks at each of them once.
    std::uint64_t worldVersion(std::uint64_t epoch) const;

    // Turns by Euler angles in degrees about the object's own axes or the world's.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    // Turns by `degrees` about `axis` through `point` (world space), moving and turning.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);

    // --- components
    template <class T, class... Args> T* addComponent(Args&&... args);
    Component* addComponent(std::unique_ptr<Component> component);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // Searches this object, then its descendants depth first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T> T* getComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyPending() const { return destroyPending_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    void refreshActive(bool parentActive);
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const;

    Scene* scene_;
    uint64_t id_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // becomes true when the scene activates it
    bool live_ = false;               // part of the running scene (activation has effect)
    bool destroyPending_ = false;
    bool gone_ = false;               // destroyed this frame; freed once unlinked
    struct SeenPose {                 // what worldVersion() compared last
        Vec3 position{0}, scale{0};
        Quat rotation{0, 0, 0, 0};
        const GameObject* parent = nullptr;
        std::uint64_t parentVersion = 0, version = 0, epoch = 0;
    };
    mutable SeenPose seen_;
};

} // namespace sf

#include "platform/core/component.hpp"

namespace sf {

template <class T, class... Args> T* GameObject::addComponent(Args&&... args) {
    return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T> T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
    return out;
}

template <class T> void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && live_ && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
    for (auto* child : children_) child->collectInChildren(out, includeInactive);
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    // Depth first, own components before the children's, as getComponentsInChildren orders
    // them; without a list, since shots ask this of what they hit.
    if (!includeInactive && live_ && !activeInHierarchy_) return nullptr;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
    for (auto* child : children_)
        if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
}

template <class T> T* GameObject::getComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!includeInactive && o->live_ && !o->activeInHierarchy_) continue;
        if (auto* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

} // namespace sf
