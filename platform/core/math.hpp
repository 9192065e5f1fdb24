#pragma once
// The maths the game speaks: left-handed space, +Y up, +Z forward, +X right, metres.
// Euler angles are degrees (x pitch, y yaw, z roll); a rotation built from Euler angles
// turns about z, then x, then y, and reading them back gives values in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};
namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
} // namespace colors

// A half-line: a start point and a direction (not necessarily of unit length).
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 0};
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

// Rotation from Euler angles in degrees: about z, then x, then y.
Quat quatFromEuler(Vec3 degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(Quat q);
// Rotation by `degrees` about `axis` (any length).
Quat angleAxis(float degrees, Vec3 axis);
// Rotation that looks along `forward` with `up` as the up hint.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

// The shortest signed difference from angle a to angle b, in (-180, 180].
float deltaAngle(float a, float b);
// Linear blend with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Color lerp(Color a, Color b, float t);
// Linear blend of angles in degrees along the shortest way, t clamped to [0, 1].
float lerpAngle(float a, float b, float t);
// Spherical blend of rotations, t clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);
float clamp01(float v);
float moveTowards(float current, float target, float maxDelta);

// Critically damped spring towards `target`, reaching it in about `smoothTime` seconds.
// `velocity` carries the spring's state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = 1e30f);
// The same spring on angles in degrees, taking the short way round 360.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = 1e30f);

// `point` turned by `degrees` about the axis through `pivot`.
Vec3 rotateAround(Vec3 point, Vec3 pivot, Vec3 axis, float degrees);

} // namespace sf
