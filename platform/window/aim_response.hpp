#pragma once
// The shapes of aim from a gamepad's stick and a gyroscope, as pure functions of the
// readings, so that the curves can be checked from made-up readings.
#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/core/play_settings.hpp"

namespace sf {

// A stick's position after the dead zone and the response curve. The dead zone is radial
// (a diagonal push is not cut more than a straight one) and the travel beyond it is
// stretched back to 0..1, then raised to the exponent when the curve is one; the direction
// is kept. Full travel gives length 1 in every curve.
glm::vec2 stickResponse(glm::vec2 raw, StickCurve curve, float exponent, float deadZone);

// A gyroscope's angular speed (radians per second about the sensor's x, y, z, right-handed:
// x to the right, y up, z towards the player, as SDL gives a pad or an upright phone) turned
// into this frame's look in degrees, in the mouse's sense: x to the right, y down the screen.
// `orientation` is the display's, for a phone turned on its side (a pad passes
// SDL_ORIENTATION_PORTRAIT).
glm::vec2 gyroLook(glm::vec3 radiansPerSecond, float dt, float sensitivity, SDL_DisplayOrientation orientation);

} // namespace sf
