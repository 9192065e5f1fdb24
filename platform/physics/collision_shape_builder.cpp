/*
 * Builds Bullet shapes from plain descriptions and gathers them in one owner, together with the
 * buffers a mesh reads from. A compound has its children built one by one and then hung on a root;
 * other shapes become the root themselves. Sizes are raised to a small minimum and an unusable
 * mesh becomes a tiny box, so a root exists in those cases too.
 */
#include "platform/physics/collision_shape_builder.hpp"

#include <algorithm>

#include "platform/core/log.hpp"

namespace sf {

// The raw pointer stays good when the list grows, since only the owning pointers move, not the
// shapes.
btCollisionShape* OwnedShape::keep(std::unique_ptr<btCollisionShape> shape) {
    parts_.push_back(std::move(shape));
    return parts_.back().get();
}

btCollisionShape* OwnedShape::buildSimple(const SimpleShape& shape) {
    if (const auto* box = std::get_if<BoxShape>(&shape)) {
        return keep(std::make_unique<btBoxShape>(toBt(glm::max(box->halfExtents, glm::vec3(1e-4f)))));
    }
    if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        return keep(std::make_unique<btSphereShape>(std::max(sphere->radius, 1e-4f)));
    }
    if (const auto* capsule = std::get_if<CapsuleShape>(&shape)) {
        const float radius = std::max(capsule->radius, 1e-4f);
        // From full height to the length between cap centres: 2.0 with radius 0.5 gives 1.0.
        const float cylinder = std::max(capsule->height - 2.0f * radius, 0.0f);
        return keep(std::make_unique<btCapsuleShape>(radius, cylinder));
    }
    const auto& mesh = std::get<MeshShape>(shape);
    auto buffers = std::make_unique<MeshBuffers>();
    buffers->vertices.reserve(mesh.vertices.size() * 3);
    for (const glm::vec3& v : mesh.vertices) {
        buffers->vertices.insert(buffers->vertices.end(), {v.x, v.y, v.z});
    }
    // Leftover indices that make no whole triangle are dropped: 8 indices give 2 triangles.
    const std::size_t triangles = mesh.indices.size() / 3;
    for (std::size_t i = 0; i < triangles * 3; ++i) {
        // One bad index empties the whole mesh, so Bullet never reads past the vertices.
        if (mesh.indices[i] >= mesh.vertices.size()) {
            log("physics: mesh index " + std::to_string(mesh.indices[i]) + " is past the last of " +
                std::to_string(mesh.vertices.size()) + " vertices; the mesh is left empty");
            buffers->indices.clear();
            break;
        }
        buffers->indices.push_back(static_cast<int>(mesh.indices[i]));
    }
    if (buffers->indices.empty()) {
        // Bullet cannot build a tree over no triangles; a vanishing box keeps the handle usable.
        meshes_.push_back(std::move(buffers));
        // The empty buffers were still kept, so hasMesh stays true and the collider goes on being
        // treated as a mesh.
        return keep(std::make_unique<btBoxShape>(btVector3(1e-4f, 1e-4f, 1e-4f)));
    }
    btIndexedMesh part;
    // Bullet takes pointers, not copies, so these vectors must not change or go away while the
    // shape lives. Strides are in bytes.
    part.m_numTriangles = static_cast<int>(buffers->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(buffers->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(buffers->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    buffers->array = std::make_unique<btTriangleIndexVertexArray>();
    buffers->array->addIndexedMesh(part, PHY_INTEGER);
    // Taken before the buffers are moved from, as the shape still needs it.
    btTriangleIndexVertexArray* array = buffers->array.get();
    meshes_.push_back(std::move(buffers));
    return keep(std::make_unique<btBvhTriangleMeshShape>(array, true));
}

std::unique_ptr<OwnedShape> OwnedShape::build(const Shape& shape) {
    auto owned = std::unique_ptr<OwnedShape>(new OwnedShape());
    if (const auto* compound = std::get_if<CompoundShape>(&shape)) {
        // A Bullet compound does not own its children, so they are kept beside it.
        auto root = std::make_unique<btCompoundShape>(true, static_cast<int>(compound->children.size()));
        for (const CompoundChild& child : compound->children) {
            btCollisionShape* part = owned->buildSimple(child.shape);
            root->addChildShape(btTransform(toBt(child.rotation), toBt(child.position)), part);
        }
        owned->root_ = owned->keep(std::move(root));
        return owned;
    }
    std::visit(
        [&](const auto& simple) {
            using T = std::decay_t<decltype(simple)>;
            // The visitor is compiled for compounds too, which SimpleShape cannot hold; that case
            // has already returned above.
            if constexpr (!std::is_same_v<T, CompoundShape>) {
                owned->root_ = owned->buildSimple(SimpleShape{simple});
            }
        },
        shape);
    return owned;
}

} // namespace sf
