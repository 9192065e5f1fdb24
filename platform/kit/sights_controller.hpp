#pragma once
// The kit's sights, on the weapon root (the object that carries the held weapon, a child of
// the camera): aims the held weapon while the aim button is held (the weapon moves from its
// hip place to its aimed place, and the look slows by the weapon's zoom sensitivity), puts it
// in its sprint place, lowers it for climbing (`climbMove`) and while reloading, pushes it
// back on every shot, draws it back during a hold-to-throw pull, and adds the head bob of its
// SideBob. A scoped weapon shows `scopeOverlay` and hides the weapon once fully aimed.
// `reloading` is the weapon's reload flag, kept here for the kit and the weapon alike.
#include "platform/core/fields.hpp"

namespace sf {

class LookController;
class PlayerCharacter;
class PlayerInput;
class PlayerMotor;
class SideBob;
class WeaponInventory;

class SightsController : public Component {
    SF_COMPONENT(SightsController)
public:
    SideBob* sideBob = nullptr;          // on this object when not set
    GameObject* scopeOverlay = nullptr;  // shown while a scoped weapon is aimed
    float aimTime = 0.18f;               // seconds from the hip to the sights
    float sprintTime = 0.25f;            // seconds into and out of the sprint place
    float kickReturnTime = 0.12f;        // seconds a shot's push-back takes to return
    float reloadDip = 0.04f;             // how far the weapon sinks while reloading
    float climbDip = 0.25f;              // metres of lowering per unit of climbMove
    float lookSway = 0.012f;             // `side` per degree of turn this frame

    bool reloading = false;  // a reload step of the held weapon is running
    float climbMove = 0;     // how far the weapon is lowered for climbing (-1.4 to 0)
    float side = 0;          // sideways sway of the sights from turning, about -0.15 to 0.15

    // 0 at the hip, 1 fully aimed.
    float zoomAmount() const { return zoom_; }
    // 0 in the hip place, 1 in the sprint place.
    float sprintAmount() const { return sprint_; }

    void awake() override;
    void update() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<SightsController>& t);

private:
    PlayerCharacter* player_ = nullptr;
    PlayerInput* input_ = nullptr;
    PlayerMotor* motor_ = nullptr;
    LookController* look_ = nullptr;
    WeaponInventory* inventory_ = nullptr;
    Vec3 rest_{0};
    Vec3 restScale_{1};
    float zoom_ = 0, sprint_ = 0, climb_ = 0, dip_ = 0;
    bool zoomedLastFrame_ = false;
    bool heldThroughRelease_ = false; // aiming was ended by something else while the button stayed down
};

} // namespace sf
