#pragma once
// Help with aiming on touch and the gamepad, on the player beside the look controller, as
// the player's settings ask (PlaySettings: aim assist, its pull, fire on sight):
// - the slowdown: while the crosshair is on an enemy (a collider on the enemies' layer of a
//   living enemy whose controller is enabled) that nothing stands in front of, the touch and
//   stick look turns by `slowdown` of its usual amount, so the crosshair stays on;
// - the pull: while the player turns the view, a visible enemy within `pullAngle` of the
//   crosshair draws it towards the middle of the enemy, at most `pullSpeed` degrees a second;
// - fire on sight: once the crosshair has rested `restTime` seconds on a visible enemy, the
//   trigger is held ("SightFire") until it leaves the enemy or the enemy dies.
// The view ray is the weapons' own (their bullet mask), so a wall hides an enemy from all
// three. The mouse is never assisted: the look controller slows only the assisted look.
#include <cstdint>

#include "platform/core/fields.hpp"

namespace sf {

class NpcController;
class LookController;

class AimAssist : public Component {
    SF_COMPONENT(AimAssist)
public:
    GameObject* view = nullptr;      // the camera the crosshair is the middle of (the look's pivot when unset)
    float range = 80;                // metres the help reaches
    float slowdown = 0.45f;          // share of the assisted look kept on an enemy
    float pullAngle = 6;             // degrees from the crosshair an enemy pulls from
    float pullSpeed = 5;             // degrees per second the pull turns by at most
    float pullReach = 1.5f;          // metres round the crosshair's line searched for an enemy to pull to
    float restTime = 0.2f;           // seconds on an enemy before firing on sight
    std::uint32_t mask = 4294964219; // what the view ray stops at (the weapons' bullet mask)

    // What the help does to this frame's look: the share of the assisted look kept, and the
    // pull in degrees of yaw (right positive) and pitch (up positive). `looking` says whether
    // the player turns the view with an assisted input this frame (the pull waits for it).
    struct LookHelp {
        float keep = 1;
        float pullYaw = 0, pullPitch = 0;
    };
    LookHelp lookHelp(float dt, bool looking);

    // The living, enabled enemy the crosshair is on with nothing in front, else nullptr.
    NpcController* enemyInSight();

    void awake() override;
    void update() override;
    void onDisable() override;
    static void describe(TypeBuilder<AimAssist>& t);

private:
    GameObject* viewObject() const;
    void holdTrigger(bool held);

    LookController* look_ = nullptr;
    float rested_ = 0;      // seconds the crosshair has been on the same visible enemy
    NpcController* restedOn_ = nullptr;
    bool firing_ = false;   // "SightFire" is held
};

// The living enemy a collider belongs to, while its controller is enabled (nullptr else).
NpcController* livingEnemyOf(const GameObject& collider);

} // namespace sf
