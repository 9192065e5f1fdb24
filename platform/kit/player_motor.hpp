#pragma once
// The kit's player motor: walks, sprints, crouches and jumps the player's body from the
// PlayerInput on its object, through the CharacterController on its object, once a frame on
// game time (so it stands still at time scale 0). The rules live in step() (motor_step.hpp);
// this component gathers the input and the world's answers, moves the body, and keeps the
// movement state that the weapons, the camera and the HUD read.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/motor_step.hpp"

namespace sf {

class CharacterController;
class PlayerInput;

class PlayerMotor : public Component {
    SF_COMPONENT(PlayerMotor)
public:
    // --- authored
    float walkSpeed = 4, sprintSpeed = 7, crouchSpeed = 2;
    float jumpHeight = 1;
    float gravity = 20;
    float crouchHeight = 1.0f, standHeight = 1.8f;
    float airControl = 0.3f;
    bool crouchToggle = true;
    bool forwardSprintOnly = true;
    bool sprintReload = false; // reloading is allowed while sprinting
    GameObject* visibleBody = nullptr; // the body seen from outside (carries the BodyModel)

    // --- movement state, read by the weapons, the camera and the HUD
    bool grounded = false, jumping = false, crouched = false, moving = false;
    bool sprintActive = false;   // sprint held, moving ahead, on the ground, not crouched
    bool canRun = false;         // sprinting and moving: the sprint bob
    bool cancelSprint = false;   // set by a reload; holds the sprint off until sprint is let go
    float inputX = 0, inputY = 0; // this frame's stick, strafe and forward
    Vec3 velocity{0};            // horizontal velocity in metres per second
    float fallingDistance = 0;
    float midPos = 1.7f;         // current eye height above the feet
    float standingCamHeight = 1.7f;
    float playerHeightMod = 1;   // current height over standing height
    // Set by level scripts and the weapons; the motor never changes them.
    bool hideWeapon = false, lowerGunForClimb = false;
    bool prone = false, proneRisen = false, holdingBreath = false, lowerGunForSwim = false, holdingObject = false;

    // The player's capsule (for projectiles that must not hit it).
    CharacterController* capsule() const { return body_; }
    // The settings the rules run with, from the authored fields.
    MotorSettings settings() const;
    // The rules' state as the motor keeps it between frames.
    const MotorState& state() const { return state_; }

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<PlayerMotor>& t);

private:
    bool roomToStand();
    void applyHeight();
    void publish();

    PlayerInput* input_ = nullptr;
    CharacterController* body_ = nullptr;
    MotorState state_;
    bool hitCeiling_ = false;
    std::vector<RaycastHit> hits_; // reused by the stand-up test
};

} // namespace sf
