#pragma once
// The player's movement rules as one pure function, in the manner of a pmove: the state of the
// body and this frame's stick and buttons go in, with what the world said about the last move
// (standing on ground, head against a ceiling, room to stand up); the displacement wanted for
// this frame and the new state come out. The CharacterController resolves the displacement
// against the world (sliding, stepping); nothing here touches a scene, so every rule runs in a
// test without one.
#include "platform/core/math.hpp"

namespace sf {

struct MotorSettings {
    float walkSpeed = 4;       // metres per second
    float sprintSpeed = 7;
    float crouchSpeed = 2;
    float jumpHeight = 1;      // metres the feet rise at the top of a standing jump
    float gravity = 20;        // metres per second squared, downwards
    float airControl = 0.3f;   // share of the steering the stick keeps in the air, 0 to 1
    float standHeight = 1.8f;  // capsule height standing
    float crouchHeight = 1.0f; // capsule height crouched
    float crouchSeconds = 0.25f; // time to go from standing to crouched
    bool crouchToggle = true;  // the crouch button toggles (touch, keyboard) rather than holds
    bool forwardSprintOnly = true; // sprint only within 45 degrees of straight ahead
};

struct MotorInput {
    Vec2 move{0};              // stick: x strafe, y forward, each -1 to 1
    bool jumpPress = false, crouchPress = false, crouchHold = false, sprintHold = false;
    Vec3 forward = kForward, right = kRight; // the body's facing
    // What the world said: the last move ended on walkable ground, it hit something above,
    // and a standing capsule fits where the body is.
    bool grounded = false, hitCeiling = false, roomToStand = true;
};

struct MotorState {
    Vec3 velocity{0};          // world velocity in metres per second
    float height = 1.8f;       // current capsule height, between crouched and standing
    float fallingDistance = 0; // metres fallen since the feet left the ground
    bool grounded = false, jumping = false, crouched = false, sprinting = false, moving = false;
};

struct MotorStep {
    Vec3 displacement{0};
    MotorState state;
};

// Stick travel below this counts as no input.
inline constexpr float kMotorDeadZone = 0.1f;

// One frame of movement rules over `dt` seconds of game time; nothing moves when dt is 0.
MotorStep step(const MotorState& state, const MotorInput& input, const MotorSettings& settings, float dt);

// Vertical take-off speed that lifts the feet `height` metres under `gravity`.
float jumpSpeed(float height, float gravity);

} // namespace sf
