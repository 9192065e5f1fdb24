#include "platform/kit/motor_step.hpp"

#include <algorithm>
#include <cmath>

namespace sf {
namespace {

// Horizontal acceleration in the air at airControl 1: a walk reverses in about a third of a
// second, enough to steer a jump without making it a second way of walking.
constexpr float kAirAcceleration = 25;

Vec3 flat(Vec3 v) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    return len <= maxDelta || len < 1e-6f ? target : current + d / len * maxDelta;
}

bool wantsCrouch(const MotorState& s, const MotorInput& in, const MotorSettings& set) {
    // Jumping while crouched stands up instead.
    if (s.crouched && in.jumpPress) return false;
    if (!set.crouchToggle) return in.crouchHold;
    return in.crouchPress ? !s.crouched : s.crouched;
}

} // namespace

float jumpSpeed(float height, float gravity) { return std::sqrt(2 * std::max(gravity, 0.0f) * std::max(height, 0.0f)); }

MotorStep step(const MotorState& state, const MotorInput& in, const MotorSettings& set, float dt) {
    MotorStep out{Vec3(0), state};
    if (dt <= 0) return out;
    MotorState& s = out.state;

    s.grounded = in.grounded;
    if (s.grounded) {
        // Landed (or still standing): the fall is over.
        s.velocity.y = 0;
        s.jumping = false;
        s.fallingDistance = 0;
    } else if (in.hitCeiling && s.velocity.y > 0) {
        s.velocity.y = 0;
    }

    s.crouched = wantsCrouch(state, in, set) || (state.crouched && !in.roomToStand);
    const float target = s.crouched ? set.crouchHeight : set.standHeight;
    const float rate = std::abs(set.standHeight - set.crouchHeight) / std::max(set.crouchSeconds, 1e-3f);
    s.height = sf::moveTowards(s.height, target, rate * dt);

    Vec2 move = in.move;
    if (const float len = glm::length(move); len > 1) move /= len;
    s.moving = glm::length(move) > kMotorDeadZone;
    const bool ahead = set.forwardSprintOnly ? move.y > kMotorDeadZone && move.y >= std::abs(move.x) : s.moving;
    s.sprinting = in.sprintHold && s.grounded && !s.crouched && ahead;

    const float speed = s.crouched ? set.crouchSpeed : s.sprinting ? set.sprintSpeed : set.walkSpeed;
    const Vec3 wish = (flat(in.right) * move.x + flat(in.forward) * move.y) * speed;
    Vec3 horizontal(s.velocity.x, 0, s.velocity.z);
    if (s.grounded)
        horizontal = wish;
    else if (s.moving) // without input the body keeps its momentum
        horizontal = moveTowards(horizontal, wish, std::clamp(set.airControl, 0.0f, 1.0f) * kAirAcceleration * dt);
    s.velocity.x = horizontal.x;
    s.velocity.z = horizontal.z;

    // A jump needs the ground under the feet and a body that was already standing.
    if (in.jumpPress && s.grounded && !state.crouched && !s.crouched) {
        s.velocity.y = jumpSpeed(set.jumpHeight, set.gravity);
        s.jumping = true;
        s.grounded = false;
        s.sprinting = false;
    }
    const float riseSpeed = s.velocity.y;
    if (!s.grounded) s.velocity.y -= set.gravity * dt;

    // The mean vertical speed over the frame keeps the arc the same at any frame rate.
    out.displacement = {s.velocity.x * dt, (riseSpeed + s.velocity.y) * 0.5f * dt, s.velocity.z * dt};
    if (!s.grounded && out.displacement.y < 0) s.fallingDistance -= out.displacement.y;
    return out;
}

} // namespace sf
