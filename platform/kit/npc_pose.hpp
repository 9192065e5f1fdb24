#pragma once
// The pose of an enemy's low-poly body, built from its bones by name under `model` ("Hips",
// "Hips/Torso", "Hips/Torso/Head", "Hips/Torso/ArmL", "Hips/Torso/ArmR", "Hips/LegL",
// "Hips/LegR"): legs and arms swing with the walking speed, the arms come up to aim, a shot
// kicks, a reload lowers the off hand, a hit makes it flinch, crouching bends the legs, and a
// death tips the whole body over away from the killing blow. The hit boxes ride on the bones.
#include "platform/core/fields.hpp"
#include "platform/core/time.hpp"

namespace sf {

class NpcPose : public Component {
    SF_COMPONENT(NpcPose)
public:
    GameObject* model = nullptr; // the body's root below the enemy (required)

    // What the controller tells it every frame.
    float speed = 0;
    bool aiming = false;
    bool crouched = false;
    bool reloading = false;
    void Fired() { firedAt_ = static_cast<float>(time().time); }
    void Flinch() { hitAt_ = static_cast<float>(time().time); }
    void Strike() { struckAt_ = static_cast<float>(time().time); }
    void Die(Vec3 direction);

    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<NpcPose>& t);

private:
    GameObject *hips_ = nullptr, *torso_ = nullptr, *head_ = nullptr, *armL_ = nullptr, *armR_ = nullptr,
               *legL_ = nullptr, *legR_ = nullptr;
    Vec3 hipsRest_{0};
    float phase_ = 0;
    float crouch_ = 0;
    float firedAt_ = -1e9f, hitAt_ = -1e9f, struckAt_ = -1e9f, diedAt_ = -1;
    Vec3 fallAxis_{1, 0, 0};
};

} // namespace sf
