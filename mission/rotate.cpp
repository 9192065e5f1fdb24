/*
 * Adds up the yaw in its own copy of the angles; a 0.02 s frame adds 2 degrees.
 */
#include "mission/rotate.hpp"

#include "platform/core/time.hpp"

namespace sf {

void Rotate::update() {
    angle.y += time().deltaTime * 100;
    gameObject().setEulerAngles(angle);
}

} // namespace sf
