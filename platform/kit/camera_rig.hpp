#pragma once
// The kit's camera rig, on the first-person camera (the camera pivot): holds the camera at the
// motor's eye height, which sinks and rises as the player crouches and stands, and adds a small
// head bob while the player walks on the ground. Names the player and weapon root objects for the
// weapons. While a camera clip plays on the rig's Animation (a reload's or a swing's shake),
// its pose is added on top of the look's pitch and the eye height, so the clip never takes
// the view away from the player. The third-person view is not part of this kit; its flags
// stay false.
#include "platform/core/fields.hpp"

namespace sf {

class Animation;
class LookController;
class PlayerMotor;

class CameraRig : public Component {
    SF_COMPONENT(CameraRig)
public:
    GameObject* playerObj = nullptr;
    GameObject* weaponObj = nullptr;
    float bobAmount = 0.035f; // metres up and down at a walk
    float bobStride = 1.6f;   // metres walked per bob cycle (two steps)

    bool thirdPersonActive = false, rotating = false;
    float zoomDistance = 0;

    // This frame's vertical bob offset in metres.
    float bobOffset() const { return bobOffset_; }

    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<CameraRig>& t);

private:
    PlayerMotor* motor_ = nullptr;
    LookController* look_ = nullptr;
    Animation* clips_ = nullptr;
    Vec3 writtenPosition_{0};           // what this rig last wrote, to tell a clip's pose from it
    Quat writtenRotation_{1, 0, 0, 0};
    float phase_ = 0;  // of the bob cycle, 0 to 1
    float weight_ = 0; // fades the bob in and out as walking starts and stops
    float bobOffset_ = 0;
};

} // namespace sf
