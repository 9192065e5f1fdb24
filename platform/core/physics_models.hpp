#pragma once
// Headless models of colliders and rigid bodies, and the physics service the game
// queries. The physics module (Bullet) implements PhysicsBackend and keeps the world
// in step with these components; without it queries hit nothing and no triggers fire.
#include <cstdint>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/layers.hpp"

namespace sf {

class Collider;
class Rigidbody;

struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

struct RaycastHit {
    Vec3 point{0}, normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject() const;
};


enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;
    // Component hooks: colliders and bodies join the world when enabled and leave when disabled.
    virtual void colliderEnabled(Collider&) = 0;
    virtual void colliderDisabled(Collider&) = 0;
    virtual void colliderChanged(Collider&) = 0; // trigger flag, size or layer changed
    // The collider is about to be freed (it may have left the world long before).
    virtual void colliderDestroyed(Collider&) {}
    virtual void rigidbodyEnabled(Rigidbody&) = 0;
    virtual void rigidbodyDisabled(Rigidbody&) = 0;
    virtual void rigidbodyChanged(Rigidbody&) = 0; // kinematic, gravity or mass changed

    virtual bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t mask) = 0;
    virtual void raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                            uint32_t mask) = 0;
    virtual bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                            uint32_t mask) = 0;
    virtual bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, uint32_t mask) = 0;
    virtual void ignoreCollision(Collider& a, Collider& b, bool ignore) = 0;
    virtual Bounds bounds(const Collider&) = 0;

    virtual Vec3 velocity(const Rigidbody&) = 0;
    virtual void setVelocity(Rigidbody&, Vec3) = 0;
    virtual Vec3 angularVelocity(const Rigidbody&) = 0;
    virtual void setAngularVelocity(Rigidbody&, Vec3) = 0;
    virtual void addForce(Rigidbody&, Vec3 force, ForceMode mode) = 0;
    virtual void addForceAtPosition(Rigidbody&, Vec3 force, Vec3 position, ForceMode mode) = 0;
    virtual void addRelativeTorque(Rigidbody&, Vec3 torque, ForceMode mode) = 0;
};

class Collider : public Component {
public:
    Vec3 center{0, 0, 0};
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // The world-space box around the collider.
    Bounds bounds() const;
    // The rigid body this collider belongs to (on its object or an ancestor), or nullptr.
    Rigidbody* attachedRigidbody() const;
    // Local half extents of the shape before scale (for bounds without a physics world).
    virtual Vec3 localHalfExtents() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Call after changing shape fields at run time.
    void shapeChanged();

protected:
    template <class T> static void describeCollider(TypeBuilder<T>& t) {
        t.field("center", &Collider::center).field("isTrigger", &Collider::isTrigger_);
    }

private:
    bool isTrigger_ = false;
};

class BoxCollider : public Collider {
    SF_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};
    Vec3 localHalfExtents() const override { return size * 0.5f; }
    static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
    SF_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    Vec3 localHalfExtents() const override { return Vec3(radius); }
    static void describe(TypeBuilder<SphereCollider>& t);
};

// Upright capsule (along the object's y axis).
class CapsuleCollider : public Collider {
    SF_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f, height = 2;
    Vec3 localHalfExtents() const override { return {radius, std::max(radius, height * 0.5f), radius}; }
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

class Rigidbody : public Component {
    SF_COMPONENT(Rigidbody)
public:
    float mass = 1, drag = 0, angularDrag = 0.05f, maxAngularVelocity = 7;
    bool useGravity = true;
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    void setUseGravity(bool gravity);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Rigidbody>& t);

private:
    bool isKinematic_ = false;
    Vec3 velocity_{0}, angularVelocity_{0}; // kept when there is no physics world
};

// Queries against the running scene's physics world (no hits without one).
namespace physics {
bool raycast(Engine& e, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t mask = kAllLayers);
void raycastAll(Engine& e, Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                uint32_t mask = kAllLayers);
bool sphereCast(Engine& e, Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                uint32_t mask = kAllLayers);
bool linecast(Engine& e, Vec3 from, Vec3 to, RaycastHit& hit, uint32_t mask = kAllLayers);
void ignoreCollision(Engine& e, Collider& a, Collider& b, bool ignore = true);
} // namespace physics

} // namespace sf
