#pragma once
// The pose of an enemy's low-poly body, built from its bones by name under `model` ("Hips",
// "Hips/Torso", "Hips/Torso/Head", "Hips/Torso/ArmL", "Hips/Torso/ArmR", "Hips/LegL",
// "Hips/LegR"): legs and arms swing with the walking speed, the arms come up to aim, a shot
// kicks, a reload lowers the off hand, a hit makes it flinch, crouching bends the legs, and a
// death tips the whole body over away from the killing blow. The hit boxes ride on the bones.
// When the body has gone over, the `weapon` it held drops out of the hand and lies flat on its
// side on the ground under it (found by a ray against `groundMask`), so the gun is already on
// the floor when the body is taken away and leaves it behind.
#include "platform/core/fields.hpp"
#include "platform/core/layers.hpp"
#include "platform/core/time.hpp"

namespace sf {

class NpcPose : public Component {
    SF_COMPONENT(NpcPose)
public:
    GameObject* model = nullptr;  // the body's root below the enemy (required)
    GameObject* weapon = nullptr; // the gun in its hand, dropped at death (optional)
    // What a dropped gun lands on: the level, not triggers (2), the pool (10), the player (11)
    // or hit boxes (13).
    std::uint32_t groundMask = kAllLayers & ~(layerBit(2) | layerBit(10) | layerBit(11) | layerBit(13));
    float weaponHalfThickness = 0.03f; // from the gun's origin to its flank, along its local x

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
    bool weaponDropped_ = false;
    void dropWeapon();
};

} // namespace sf
