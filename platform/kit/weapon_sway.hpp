#pragma once
// The held weapon's sway, on the weapon root: the weapon lags behind the view as the player
// turns and leans into a strafe, breathes a little at rest, tilts with the mount's pivot bob,
// and while the weapon is shooting rolls toward the last shot's roll kick (`randZkick`), easing
// back afterwards. Turns the weapon root about its rest rotation after the frame's movement.
#include "platform/core/fields.hpp"

namespace sf {

class PlayerInput;
class PlayerMotor;
class SightsController;
class WeaponInventory;
class WeaponMount;

class WeaponSway : public Component {
    SF_COMPONENT(WeaponSway)
public:
    float lag = 0.6f;          // degrees of lag per degree of turn this frame
    float maxLag = 5;          // degrees
    float followSpeed = 8;     // how fast the lag and lean settle (per second)
    float strafeLean = 6;      // degrees of roll at full strafe (times the weapon's strafe side)
    float idleBreath = 0.35f;  // degrees of the idle breathing
    float kickRollSpeed = 14;  // how fast the roll follows the shot's roll kick (per second)

    float swayX = 0, swayY = 0, swayRoll = 0; // this frame's sway, degrees

    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<WeaponSway>& t);

private:
    PlayerInput* input_ = nullptr;
    PlayerMotor* motor_ = nullptr;
    SightsController* sights_ = nullptr;
    WeaponInventory* inventory_ = nullptr;
    WeaponMount* mount_ = nullptr;
    Quat rest_{1, 0, 0, 0};
    float kickRoll_ = 0;
};

} // namespace sf
