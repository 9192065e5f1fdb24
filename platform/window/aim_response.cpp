#include "platform/window/aim_response.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sf {

glm::vec2 stickResponse(glm::vec2 raw, StickCurve curve, float exponent, float deadZone) {
    const float length = glm::length(raw);
    const float dz = std::clamp(deadZone, 0.0f, 0.95f);
    if (!(length > dz)) return {0.0f, 0.0f};
    float travel = std::min((length - dz) / (1.0f - dz), 1.0f);
    if (curve == StickCurve::Exponent) travel = std::pow(travel, std::max(exponent, 0.1f));
    return raw / length * travel;
}

glm::vec2 gyroLook(glm::vec3 rate, float dt, float sensitivity, SDL_DisplayOrientation orientation) {
    // The screen's own axes in the sensor's frame: turning about the screen's up axis is
    // yaw, about its right axis pitch.
    float aboutUp = rate.y, aboutRight = rate.x;
    switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE:          // turned a quarter anticlockwise: up is the sensor's +x
        aboutUp = rate.x;
        aboutRight = -rate.y;
        break;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:  // a quarter clockwise: up is the sensor's -x
        aboutUp = -rate.x;
        aboutRight = rate.y;
        break;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        aboutUp = -rate.y;
        aboutRight = -rate.x;
        break;
    default: break;
    }
    const float degrees = dt * sensitivity * 180.0f / std::numbers::pi_v<float>;
    // A positive turn about up swings the view left; about right tips it up (screen y down).
    return {-aboutUp * degrees, -aboutRight * degrees};
}

} // namespace sf
