#pragma once
// The weapon mount, on the weapon root: narrows the camera's field of view to the held
// weapon's zoom field of view as the sights come up, tilts the weapon with a small pivot bob
// while walking (`pivotAngle`, which the sway applies), and says whether the player aims in
// the look controller's dead-zone mode (`deadzoneZooming`).
#include "platform/core/fields.hpp"

namespace sf {

class Camera;
class LookController;
class PlayerCharacter;
class PlayerMotor;
class SightsController;
class WeaponInventory;

class WeaponMount : public Component {
    SF_COMPONENT(WeaponMount)
public:
    Camera* camera = nullptr;     // the main camera; the nearest camera above when not set
    float fieldOfView = 0;        // the view's field of view at the hip; 0: the camera's own

    bool deadzoneZooming = false; // aiming while the look aims apart from the view
    float pivotAngle = 0;         // degrees of this frame's pivot bob

    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<WeaponMount>& t);

private:
    PlayerCharacter* player_ = nullptr;
    PlayerMotor* motor_ = nullptr;
    LookController* look_ = nullptr;
    SightsController* sights_ = nullptr;
    WeaponInventory* inventory_ = nullptr;
    float phase_ = 0, weight_ = 0;
};

} // namespace sf
