#pragma once
// Spins its object about the vertical at 100 degrees per second of game time, keeping
// the pitch and roll it had at start.
#include "platform/core/fields.hpp"

namespace sf {

class Rotate : public Component {
    SF_COMPONENT(Rotate)
public:
    void start() override { angle = gameObject().eulerAngles(); }
    void update() override;
    static void describe(TypeBuilder<Rotate>& t) { t.hidden("angle", &Rotate::angle); }

private:
    Vec3 angle{0, 0, 0};
};

} // namespace sf
