#pragma once
// Plain data of the physics world: handles, shapes, creation settings, hits and trigger events.
// Nothing here includes Bullet, so scene components can hold these by value.
#include <compare>
#include <cstdint>
#include <variant>
#include <vector>

#include "platform/core/layers.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sf {

// Length of one physics step in seconds; the frame loop decides how many steps to run.
inline constexpr float kPhysicsStep = 0.02f;

// Stable handle of a collision object. Ids are never reused within a world; 0 is "none".
struct ColliderId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend auto operator<=>(ColliderId, ColliderId) = default;
};

// Handle of a rigid body. A body owns exactly one collider (which may be a compound) and shares
// its number, so bodyOf/colliderOf are free conversions.
struct BodyId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend auto operator<=>(BodyId, BodyId) = default;
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

struct BoxShape {
    glm::vec3 halfExtents{0.5f};
};
struct SphereShape {
    float radius = 0.5f;
};
// Capsule standing along the local Y axis; `height` is the full height including both caps
// and is raised to 2 * radius when smaller.
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
};
// Triangle soup for static level geometry (three indices a triangle).
struct MeshShape {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
};
using SimpleShape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape>;
struct CompoundChild {
    SimpleShape shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
struct CompoundShape {
    std::vector<CompoundChild> children;
};
using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape, CompoundShape>;

// A collision object: its shape, the pose of the scene object it belongs to, and the offset of
// the shape's centre in that object's local axes.
struct ColliderDesc {
    Shape shape = BoxShape{};
    Pose pose{};
    glm::vec3 center{0.0f};
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    float friction = 0.6f;
    float restitution = 0.0f;
    void* user = nullptr;
};

struct BodyDesc {
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    bool allowSleep = true;
    // Swept collision for fast small bodies (arrows, shells).
    bool continuousCollision = false;
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    // Radians per second; applied before every step's integration.
    float maxAngularVelocity = 7.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
};

// One hit of a query. `distance` is along the query direction from its origin (for a sphere
// cast: how far the sphere's centre travelled before touching).
struct WorldHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    ColliderId collider{};
    BodyId body{};
    void* user = nullptr;
    int layer = 0;
    bool trigger = false;
};

enum class TriggerEventKind : std::uint8_t { Enter, Stay, Leave };

struct TriggerEvent {
    ColliderId trigger{};
    ColliderId other{};
    TriggerEventKind kind = TriggerEventKind::Enter;
    friend bool operator==(const TriggerEvent&, const TriggerEvent&) = default;
};

} // namespace sf
