#pragma once
// A rotor: turns its object by `speed` degrees about its own z axis every frame (so the
// turning rate follows the frame rate).
#include "platform/core/fields.hpp"

namespace sf {

class HelicopterMotor : public Component {
    SF_COMPONENT(HelicopterMotor)
public:
    float speed = 0;

    void update() override { gameObject().rotate({0, 0, speed}, Space::Self); }
    static void describe(TypeBuilder<HelicopterMotor>& t) { t.field("speed", &HelicopterMotor::speed); }
};

} // namespace sf
