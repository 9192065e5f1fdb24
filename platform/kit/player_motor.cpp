/*
 * Drives the player's capsule once per update: it collects input and world answers into a
 * MotorInput, lets step() compute the next state and displacement, and moves the
 * CharacterController by it. The outcome of the move feeds back, since the velocity the body
 * really reached and the ceiling contact go into the next frame's step. publish() then copies
 * state_ into the public fields that other components read, so state_ is the source and those
 * fields are its copy. awake() must have found both the input and the body, or update() does
 * nothing.
 */
#include "platform/kit/player_motor.hpp"

#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_character.hpp"

#include "platform/core/engine.hpp"
#include "platform/kit/player_input.hpp"
#include "platform/physics/scene/character_controller.hpp"
#include "platform/physics/scene/scene_physics.hpp"

namespace sf {
namespace {
// The eyes sit this far below the top of the capsule.
constexpr float kEyeBelowTop = 0.1f;
} // namespace

// Built anew on every call, so a change to an authored field takes effect at the next update.
MotorSettings PlayerMotor::settings() const {
    MotorSettings s;
    s.walkSpeed = walkSpeed;
    s.sprintSpeed = sprintSpeed;
    s.crouchSpeed = crouchSpeed;
    s.jumpHeight = jumpHeight;
    s.gravity = gravity;
    s.airControl = airControl;
    s.standHeight = standHeight;
    s.crouchHeight = crouchHeight;
    s.crouchToggle = crouchToggle;
    s.forwardSprintOnly = forwardSprintOnly;
    return s;
}

// The height is set before applyHeight() and publish(), which both derive from it, so the capsule
// and the public fields are valid before the first update.
void PlayerMotor::awake() {
    input_ = gameObject().getComponent<PlayerInput>();
    body_ = gameObject().getComponent<CharacterController>();
    state_.height = standHeight;
    hits_.reserve(8);
    applyHeight();
    publish();
}

void PlayerMotor::update() {
    const float dt = time().deltaTime;
    if (!input_ || !body_ || dt <= 0) return;

    MotorInput in;
    in.move = {input_->moveX(), input_->moveY()};
    in.jumpPress = input_->jumpPress();
    in.crouchPress = input_->crouchPress();
    in.crouchHold = input_->crouchHold();
    // Only letting go of sprint lifts the cancellation; while the button stays down, a sprint
    // ended by a reload does not resume.
    if (!input_->sprintHold()) cancelSprint = false;
    in.sprintHold = input_->sprintHold() && !cancelSprint;
    in.forward = gameObject().forward();
    in.right = gameObject().right();
    in.grounded = body_->isGrounded();
    in.hitCeiling = hitCeiling_;
    // The ray test runs only while crouched; a standing player skips it.
    in.roomToStand = !state_.crouched || roomToStand();

    const MotorStep next = step(state_, in, settings(), dt);
    state_ = next.state;
    // The capsule takes its new height before the move, so Move() works with the shape that step()
    // decided on.
    applyHeight();
    const std::uint32_t hit = body_->Move(next.displacement);
    // Kept for the next update, where step() receives it as in.hitCeiling.
    hitCeiling_ = (hit & CharacterController::CollidedAbove) != 0;
    // Walls take away what they stopped, so a jump into one does not keep pushing at it.
    const Vec3 moved = body_->velocity();
    // Only x and z come from the body; the vertical speed stays the one step() computed.
    state_.velocity.x = moved.x;
    state_.velocity.z = moved.z;
    publish();
    inputX = in.move.x;
    inputY = in.move.y;

    // Reload pressed at a sprint: the weapon says whether it may reload; if so the sprint
    // ends, and the weapon is asked again now that the sprint no longer stops the reload.
    if (sprintActive && !sprintReload && input_->reloadPress()) {
        auto* player = gameObject().getComponent<PlayerCharacter>();
        if (KitWeapon* weapon = player ? player->heldWeapon() : nullptr; weapon && weapon->CheckForReload()) {
            // The flags change before the second CheckForReload(), which is asked with the sprint
            // already off. state_ still says sprinting here; the next update masks sprintHold with
            // cancelSprint before step() runs.
            cancelSprint = true;
            sprintActive = false;
            canRun = false;
            weapon->CheckForReload();
        }
    }
}

// Tests the space between the current and the standing height. Crouched at 1.0 with a standing
// height of 1.8, the ray starts at 1.01 above the feet and runs 0.8 up.
bool PlayerMotor::roomToStand() {
    // A ray up from just above the head: it starts outside the own capsule.
    const float rise = standHeight - state_.height;
    if (rise <= 0) return true;
    const Vec3 top = gameObject().position() + Vec3(0, state_.height + 0.01f, 0);
    const auto* world = engine().service<ScenePhysics>();
    // Only layers that the player's own layer collides with can block standing up; without the
    // physics service all layers count.
    const std::uint32_t mask = world ? world->world().collisionMask(gameObject().layer) : kAllLayers;
    hits_.clear();
    physics::raycastAll(engine(), top, kUp, rise, hits_, mask);
    // All hits are gathered, not just the nearest, because a trigger in the way must not hide a
    // solid collider behind it.
    for (const RaycastHit& h : hits_)
        if (h.collider && !h.collider->isTrigger() && h.collider != body_) return false;
    return true;
}

void PlayerMotor::applyHeight() {
    // Leaves early when the shape already fits, so shapeChanged() is called only on a real change.
    if (!body_ || (body_->height == state_.height && body_->center.y == state_.height * 0.5f)) return;
    // The feet stay at the object's origin while the capsule shrinks or grows.
    body_->height = state_.height;
    // Half the height puts the capsule's bottom at 0: a height of 1.0 gives a centre of 0.5 and
    // spans 0 to 1.0.
    body_->center.y = state_.height * 0.5f;
    body_->shapeChanged();
}

// Overwrites the public copies from state_, so outside changes to these fields last only until the
// next call. With heights 1.8 standing and 1.0 crouched, midPos goes from 1.7 to 0.9 and
// playerHeightMod from 1 to about 0.56. A standing height of 0 yields 1 instead of a division by
// zero.
void PlayerMotor::publish() {
    grounded = state_.grounded;
    jumping = state_.jumping;
    crouched = state_.crouched;
    moving = state_.moving;
    sprintActive = state_.sprinting;
    canRun = state_.sprinting && state_.moving;
    velocity = {state_.velocity.x, 0, state_.velocity.z};
    fallingDistance = state_.fallingDistance;
    standingCamHeight = standHeight - kEyeBelowTop;
    midPos = state_.height - kEyeBelowTop;
    playerHeightMod = standHeight > 0 ? state_.height / standHeight : 1;
}

// Authored settings are entered with field(), run-time state with hidden().
void PlayerMotor::describe(TypeBuilder<PlayerMotor>& t) {
    t.field("walkSpeed", &PlayerMotor::walkSpeed)
        .field("sprintSpeed", &PlayerMotor::sprintSpeed)
        .field("crouchSpeed", &PlayerMotor::crouchSpeed)
        .field("jumpHeight", &PlayerMotor::jumpHeight)
        .field("gravity", &PlayerMotor::gravity)
        .field("crouchHeight", &PlayerMotor::crouchHeight)
        .field("standHeight", &PlayerMotor::standHeight)
        .field("airControl", &PlayerMotor::airControl)
        .field("crouchToggle", &PlayerMotor::crouchToggle)
        .field("forwardSprintOnly", &PlayerMotor::forwardSprintOnly)
        .field("sprintReload", &PlayerMotor::sprintReload)
        .field("visibleBody", &PlayerMotor::visibleBody)
        .hidden("grounded", &PlayerMotor::grounded)
        .hidden("jumping", &PlayerMotor::jumping)
        .hidden("crouched", &PlayerMotor::crouched)
        .hidden("moving", &PlayerMotor::moving)
        .hidden("sprintActive", &PlayerMotor::sprintActive)
        .hidden("canRun", &PlayerMotor::canRun)
        .hidden("cancelSprint", &PlayerMotor::cancelSprint)
        .hidden("inputX", &PlayerMotor::inputX)
        .hidden("inputY", &PlayerMotor::inputY)
        .hidden("velocity", &PlayerMotor::velocity)
        .hidden("fallingDistance", &PlayerMotor::fallingDistance)
        .hidden("midPos", &PlayerMotor::midPos)
        .hidden("standingCamHeight", &PlayerMotor::standingCamHeight)
        .hidden("playerHeightMod", &PlayerMotor::playerHeightMod)
        .hidden("hideWeapon", &PlayerMotor::hideWeapon)
        .hidden("lowerGunForClimb", &PlayerMotor::lowerGunForClimb)
        .hidden("prone", &PlayerMotor::prone)
        .hidden("proneRisen", &PlayerMotor::proneRisen)
        .hidden("holdingBreath", &PlayerMotor::holdingBreath)
        .hidden("lowerGunForSwim", &PlayerMotor::lowerGunForSwim)
        .hidden("holdingObject", &PlayerMotor::holdingObject);
}

} // namespace sf
