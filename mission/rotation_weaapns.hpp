#pragma once
// Turns its object about its own axes by fixed degrees every frame (a showcase weapon).
#include "platform/core/fields.hpp"

namespace sf {

class RotationWeaapns : public Component {
    SF_COMPONENT(RotationWeaapns)
public:
    float xRoraionSpeed = 0;
    float yRotaionSpeed = 0;
    float zRoraionSpeed = 0;

    void update() override { gameObject().rotate({xRoraionSpeed, yRotaionSpeed, zRoraionSpeed}, Space::Self); }
    static void describe(TypeBuilder<RotationWeaapns>& t) {
        t.field("xRoraionSpeed", &RotationWeaapns::xRoraionSpeed)
            .field("yRotaionSpeed", &RotationWeaapns::yRotaionSpeed)
            .field("zRoraionSpeed", &RotationWeaapns::zRoraionSpeed);
    }
};

} // namespace sf
