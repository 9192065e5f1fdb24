#pragma once
// Tests every frame whether one watched object lies within a camera's view and writes the
// result to the log. Only the view volume counts: walls between the camera and the object
// do not hide it.
#include "platform/core/fields.hpp"
#include "platform/physics/view_volume.hpp"

namespace sf {

class Camera;
class Collider;

class PlayerLineOfSight : public Component {
    SF_COMPONENT(PlayerLineOfSight)
public:
    GameObject* anObject = nullptr;   // the watched object
    Collider* anObjCollider = nullptr; // its collider, looked up every frame
    Camera* cam = nullptr;

private:
    ViewVolume planes{}; // of cam's view, every frame

public:
    float distance = 0, attackingState = 0, stoppingDistance = 0;
    bool isSeen = false; // the watched object was within the view in the last frame

    void CameraFunction();
    void update() override { CameraFunction(); }
    static void describe(TypeBuilder<PlayerLineOfSight>& t);
};

} // namespace sf
