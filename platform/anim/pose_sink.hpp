#pragma once
// Where evaluated poses go. Path indices are those of the player's path table
// (AnimationPlayer::paths()); only channels some clip animates are written.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sf {

class PoseSink {
public:
    virtual ~PoseSink() = default;
    // Receives the blended local position of the object at `path`.
    virtual void setLocalPosition(int path, const glm::vec3& position) = 0;
    // Receives the blended local rotation of the object at `path`.
    virtual void setLocalRotation(int path, const glm::quat& rotation) = 0;
    // Receives the blended local scale of the object at `path`.
    virtual void setLocalScale(int path, const glm::vec3& scale) = 0;
};

} // namespace sf
