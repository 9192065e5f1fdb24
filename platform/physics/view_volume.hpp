#pragma once
// The six planes that bound a camera's view, and the visibility test of a box against them.
// Left-handed camera space: +Z forward, +Y up, +X right.
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_types.hpp"

namespace sf {

// A plane whose normal points into the view volume: a point p is on the inner side when
// dot(normal, p) + distance >= 0.
struct ViewPlane {
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
};

// Left, right, bottom, top, near, far.
using ViewVolume = std::array<ViewPlane, 6>;

// The planes of a perspective camera at `position` turned by `rotation`, with a vertical field of
// view in degrees, width / height aspect and near and far distances.
ViewVolume viewVolume(glm::vec3 position, glm::quat rotation, float verticalFovDegrees, float aspect, float nearDistance,
                      float farDistance);

// True when the box lies inside the volume or cuts it. The test is conservative: a box near a
// corner just outside can still count as visible, never the other way round.
bool intersects(const ViewVolume& volume, const Aabb& box);

} // namespace sf
