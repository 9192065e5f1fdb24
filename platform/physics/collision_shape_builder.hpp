#pragma once
// Turns shape descriptions into Bullet shapes that one collision object owns.
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/physics_types.hpp"

namespace sf {

// The Bullet shapes of one collider and the mesh buffers they point into.
class OwnedShape {
public:
    btCollisionShape* root() const { return root_; }
    // True when the shape holds a triangle mesh (which cannot move as a dynamic body).
    bool hasMesh() const { return !meshes_.empty(); }

    // Builds the Bullet shapes for `shape`.
    static std::unique_ptr<OwnedShape> build(const Shape& shape);

private:
    struct MeshBuffers {
        std::vector<btScalar> vertices;
        std::vector<int> indices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
    };
    btCollisionShape* buildSimple(const SimpleShape& shape);
    btCollisionShape* keep(std::unique_ptr<btCollisionShape> shape);

    btCollisionShape* root_ = nullptr;
    // Meshes outlive the shapes that point into them.
    std::vector<std::unique_ptr<MeshBuffers>> meshes_;
    std::vector<std::unique_ptr<btCollisionShape>> parts_;
};

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

} // namespace sf
