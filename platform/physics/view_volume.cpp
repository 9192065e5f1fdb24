#include "platform/physics/view_volume.hpp"

#include <cmath>

namespace sf {
namespace {

ViewPlane planeThrough(glm::vec3 normal, glm::vec3 point) {
    normal = glm::normalize(normal);
    return {normal, -glm::dot(normal, point)};
}

} // namespace

ViewVolume viewVolume(glm::vec3 position, glm::quat rotation, float verticalFovDegrees, float aspect, float nearDistance,
                      float farDistance) {
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const float tanV = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    const float tanH = tanV * aspect;
    // Each side plane contains the camera and one edge direction of the view, e.g. the right one
    // contains forward + right * tanH and up; its inward normal is forward * tanH - right.
    return {
        planeThrough(forward * tanH + right, position),
        planeThrough(forward * tanH - right, position),
        planeThrough(forward * tanV + up, position),
        planeThrough(forward * tanV - up, position),
        planeThrough(forward, position + forward * nearDistance),
        planeThrough(-forward, position + forward * farDistance),
    };
}

bool intersects(const ViewVolume& volume, const Aabb& box) {
    for (const ViewPlane& plane : volume) {
        // The corner furthest along the inward normal; if even it is outside, the box is.
        const glm::vec3 corner(plane.normal.x >= 0.0f ? box.max.x : box.min.x,
                               plane.normal.y >= 0.0f ? box.max.y : box.min.y,
                               plane.normal.z >= 0.0f ? box.max.z : box.min.z);
        if (glm::dot(plane.normal, corner) + plane.distance < 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace sf
