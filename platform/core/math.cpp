/*
 * Builds rotations from Euler angles, axes and directions, reads the angles back, and blends or
 * springs values towards a target. Angles are degrees at the interface and radians only inside.
 * The angle versions of the blend and the spring take the shortest difference from deltaAngle
 * first, then work as the plain ones do. Nothing is kept between calls: the caller holds a
 * spring's velocity.
 */
#include "platform/core/math.hpp"

#include <algorithm>
#include <cmath>

namespace sf {

Quat angleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    // A zero axis has no direction and would divide by zero, so it gives the identity.
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat quatFromEuler(Vec3 d) {
    // A quaternion product applies its right factor first, so z stands last.
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign: -30 stays -30 and becomes 330 here.
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-9 rounds to exactly 360 in the sum above; this makes it 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
} // namespace

Vec3 eulerFromQuat(Quat q) {
    // Inverse of R = Ry * Rx * Rz. With m the rotation matrix (column-major in glm):
    // m[2][1] = -sin(x) ... read the angles off the rotated axes.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Row/column naming: element (row r, col c) = m[c][r].
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Both atan2 calls read entries scaled by cos(x), which nears 0 at 90 degrees and leaves only
    // rounding noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-9f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes. World x steps in: looking along +y
    // then takes (0, 0, 1) as its right.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    // From 350 to 10, fmod leaves -340 and adding 360 gives 20. Exactly -180 becomes 180.
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
Quat slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, clamp01(t)); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    // Critically damped spring, integrated with the usual rational approximation of exp.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed: the spring chases a point at most maxSpeed *
    // smoothTime away.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
        // The test used the real target, not the shortened one. Landing on it leaves a velocity of
        // 0.
        out = originalTarget;
        velocity = dt > 0 ? (out - originalTarget) / dt : 0.0f;
    }
    return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt, maxSpeed),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt, maxSpeed),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt, maxSpeed)};
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    // From 350 to 10 the target becomes 370, so the result can leave [0, 360).
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

Vec3 rotateAround(Vec3 point, Vec3 pivot, Vec3 axis, float degrees) {
    return pivot + angleAxis(degrees, axis) * (point - pivot);
}

} // namespace sf
