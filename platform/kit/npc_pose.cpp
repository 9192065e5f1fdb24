/*
 * Writes the bones' local rotations afresh every late update from a few inputs: speed, the aiming,
 * crouched and reloading flags, and the times stamped by Fired, Flinch, Strike and Die. start must
 * have found the bones first. Once diedAt_ is set, lateUpdate plays only the fall, and at its end
 * drops the weapon once.
 */
#include "platform/kit/npc_pose.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

namespace {
void turn(GameObject* bone, float pitch, float yaw = 0, float roll = 0) {
    // Replaces the whole rotation, so angles are absolute and do not add up over frames. A bone
    // the model lacks is skipped.
    if (bone) bone->localRotation = quatFromEuler({pitch, yaw, roll});
}
// 1 at `since`, falling to 0 over `length` seconds.
float fade(float now, float since, float length) {
    // For length 0.3, 0.15 s after the event gives 0.5. The start value of -1e9 puts t far above
    // 1, so an event that has not happened yet gives 0.
    const float t = (now - since) / length;
    return t < 0 || t > 1 ? 0 : 1 - t;
}
} // namespace

void NpcPose::start() {
    if (!model) {
        sf::log("NpcPose on '" + gameObject().path() + "' has no model; it keeps its pose");
        return;
    }
    hips_ = model->findChild("Hips");
    torso_ = model->findChild("Hips/Torso");
    head_ = model->findChild("Hips/Torso/Head");
    armL_ = model->findChild("Hips/Torso/ArmL");
    armR_ = model->findChild("Hips/Torso/ArmR");
    legL_ = model->findChild("Hips/LegL");
    legR_ = model->findChild("Hips/LegR");
    // Kept once, so that the crouch offset is taken from the rest position and does not pile up.
    if (hips_) hipsRest_ = hips_->localPosition;
}

void NpcPose::Die(Vec3 direction) {
    // The first death fixes the time and the axis; later calls change neither.
    if (diedAt_ >= 0) return;
    diedAt_ = static_cast<float>(time().time);
    // Falls along the blow: about the horizontal axis across it.
    Vec3 d = gameObject().inverseTransformDirection(direction);
    d.y = 0;
    // A blow straight up or down, or with no direction, leaves nothing to normalize, so the body
    // falls forward.
    if (glm::length(d) < 1e-3f) d = kForward;
    fallAxis_ = glm::normalize(glm::cross(kUp, glm::normalize(d)));
}

void NpcPose::lateUpdate() {
    if (!model) return;
    const float now = static_cast<float>(time().time);
    const float dt = time().deltaTime;

    if (diedAt_ >= 0) {
        const float t = std::min(1.0f, (now - diedAt_) / 0.55f);
        // Halfway through the 0.55 s, t is 0.5 and fall 0.25, so the body has tipped 22 of its 88
        // degrees.
        const float fall = t * t; // gathers speed as it goes over
        model->localRotation = angleAxis(88 * fall, fallAxis_);
        model->localPosition = {0, 0.12f * fall, 0};
        turn(legL_, -10);
        turn(legR_, 15);
        turn(armL_, -150 * fall, 0, -20);
        turn(armR_, -160 * fall, 0, 20);
        turn(torso_, 0);
        if (t >= 1 && !weaponDropped_) dropWeapon();
        return;
    }

    // Summed step by step, so a change of speed alters the pace without making the legs jump.
    phase_ += dt * speed * 2.6f;
    const float stride = std::min(speed / 4.2f, 1.0f);
    // At speed 2.1 stride is 0.5 and the legs swing up to 32.5 degrees. Below 0.5 the last factor
    // shrinks the swing, down to none at a standstill.
    const float swing = std::sin(phase_) * (20 + 25 * stride) * std::min(speed / 0.5f, 1.0f);
    crouch_ = moveTowards(crouch_, crouched ? 1.0f : 0.0f, dt * 4);

    if (hips_) hips_->localPosition = hipsRest_ - Vec3(0, 0.42f * crouch_, 0);
    // As crouch_ nears 1, which takes a quarter of a second, the swing fades out and the legs
    // settle at -70 and 10 degrees.
    turn(legL_, swing * (1 - crouch_) - 70 * crouch_);
    turn(legR_, -swing * (1 - crouch_) + 10 * crouch_);

    const float kick = fade(now, firedAt_, 0.09f);
    const float flinch = fade(now, hitAt_, 0.3f);
    const float strike = fade(now, struckAt_, 0.35f);
    turn(torso_, 6 * stride + 14 * flinch - 4 * kick, 0, 0);
    turn(head_, -5 * flinch);
    if (aiming) {
        turn(armR_, -85 + 8 * kick, 0, 0);
        turn(armL_, reloading ? -35 : -80 + 6 * kick, reloading ? 0 : 25, 0);
    } else {
        turn(armR_, -swing * 0.8f - 95 * strike, 0, 0);
        turn(armL_, swing * 0.8f, 0, 0);
    }
}

void NpcPose::dropWeapon() {
    weaponDropped_ = true;
    if (!weapon) return;
    // Lies on its side, pointing the way it pointed in the hand.
    Vec3 along = weapon->forward();
    along.y = 0;
    if (glm::length(along) < 1e-3f) along = gameObject().right();
    along = glm::normalize(along);
    const Vec3 from = weapon->position();
    Vec3 ground = gameObject().position();
    RaycastHit hit;
    // Starts one unit above the gun, so a gun already sunk into the floor still finds it. On a
    // miss the enemy's own height serves as the ground.
    if (physics::raycast(engine(), from + Vec3(0, 1, 0), {0, -1, 0}, 4, hit, groundMask)) ground = hit.point;
    // The bones keep their final pose, so the gun keeps this place while it is still their child.
    weapon->setRotation(lookRotation(along, glm::cross(along, kUp)));
    weapon->setPosition({from.x, ground.y + weaponHalfThickness, from.z});
}

void NpcPose::describe(TypeBuilder<NpcPose>& t) {
    t.field("model", &NpcPose::model)
        .field("weapon", &NpcPose::weapon)
        .field("groundMask", &NpcPose::groundMask)
        .field("weaponHalfThickness", &NpcPose::weaponHalfThickness)
        .hidden("speed", &NpcPose::speed)
        .hidden("aiming", &NpcPose::aiming)
        .hidden("crouched", &NpcPose::crouched);
}

} // namespace sf
