#pragma once
// The kit's look controller: turns the player's body about the vertical axis from the look
// input's yaw, and tilts the camera pivot (a child of the player) from its pitch, clamped so
// the view never tips over. The look input is already in degrees for this frame, so the turn
// does not scale with frame time; at time scale 0 (paused, or the level over) it does not turn.
// The weapons' kick adds recoilX (yaw) and recoilY (pitch, up positive), which settle back.
// An AimAssist beside it slows the touch and stick look on an enemy and may pull towards one.
#include "platform/core/fields.hpp"

namespace sf {

class AimAssist;
class PlayerInput;

class LookController : public Component {
    SF_COMPONENT(LookController)
public:
    GameObject* cameraPivot = nullptr;
    float sensitivity = 1;     // multiplies the look input
    bool invert = false;       // pitch the other way
    float pitchLimit = 85;     // degrees above and below the horizon
    float recoilRecovery = 10; // degrees per second the recoil settles back by

    float sensitivityScale = 1; // set by the sights: the look slows while aiming
    float recoilX = 0, recoilY = 0;
    bool dzAiming = false;     // the weapon aims apart from the view (not used by this controller)
    float inputY = 0;          // the view's pitch, degrees up positive (recoil included)

    // The view's pitch without recoil, degrees up positive.
    float pitch() const { return pitch_; }

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<LookController>& t);

private:
    PlayerInput* input_ = nullptr;
    AimAssist* assist_ = nullptr;
    float pitch_ = 0;
    float appliedRecoilX_ = 0; // the part of recoilX already turned into the body's yaw
};

} // namespace sf
