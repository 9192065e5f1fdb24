#pragma once
// An arrow shot by the bow. Stuck in a target it rides along as a kinematic trigger; once
// loose (`falling`) it drops as a solid body and can be picked up again.
#include "platform/core/fields.hpp"

namespace sf {

class BoxCollider;
class Rigidbody;

class ArrowProjectile : public Component {
    SF_COMPONENT(ArrowProjectile)
public:
    bool falling = false; // loose: the arrow falls instead of sticking

    // The arrow's rigid body and box collider, on its own object (looked up, so they are
    // found on an arrow that has never been active too).
    Rigidbody* body() const;
    BoxCollider* box() const;

    static void describe(TypeBuilder<ArrowProjectile>& t);
};

} // namespace sf
