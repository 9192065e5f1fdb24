/*
 * Casts the view ray to find a living enemy under the crosshair and bases the aiming help on it.
 * lookHelp() returns one frame's slowdown and pull and leaves applying them to its caller, while
 * update() times how long the ray stays on one enemy and works the sightFire button through
 * holdTrigger(). Both read PlaySettings on each call, so a changed setting counts from the next
 * call, and without that service neither helps.
 */
#include "platform/kit/aim_assist.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/kit/body_part_hitbox.hpp"
#include "platform/kit/hit_rules.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/npc_controller.hpp"

namespace sf {
namespace {

// Zero along +z and growing towards +x: (1, 0, 0) gives 90.
float yawOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
// Expects a unit vector; the clamp keeps a y rounded just past 1 from making asin return NaN.
float pitchOf(Vec3 d) { return glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))); }

} // namespace

NpcController* livingEnemyOf(const GameObject& collider) {
    if (collider.layer != kNpcLayer) return nullptr;
    NpcController* npc = nullptr;
    // A hitbox part names its controller itself, with no search of the parents if that is unset.
    if (const auto* part = collider.getComponent<BodyPartHitbox>()) npc = part->npcController;
    else npc = collider.getComponentInParent<NpcController>();
    if (npc == nullptr || !npc->enabled() || npc->dead() || !npc->gameObject().activeInHierarchy()) return nullptr;
    return npc;
}

void AimAssist::awake() { look_ = gameObject().getComponent<LookController>(); }

GameObject* AimAssist::viewObject() const {
    if (view) return view;
    return look_ ? look_->cameraPivot : nullptr;
}

NpcController* AimAssist::enemyInSight() {
    const GameObject* eye = viewObject();
    if (!eye) return nullptr;
    RaycastHit hit;
    if (!physics::raycast(engine(), eye->position(), eye->forward(), range, hit, mask)) return nullptr;
    const GameObject* struck = hit.gameObject();
    return struck ? livingEnemyOf(*struck) : nullptr;
}

// The slowdown is set before the pull is considered, so each later return still carries it. An
// untouched LookHelp means no help.
AimAssist::LookHelp AimAssist::lookHelp(float dt, bool looking) {
    LookHelp help;
    const PlaySettings* s = engine().service<PlaySettings>();
    if (s == nullptr || !s->aimAssist) return help;
    if (enemyInSight()) help.keep = std::clamp(slowdown, 0.0f, 1.0f);
    if (!s->aimAssistPull || !looking || dt <= 0) return help;

    // The nearest enemy part round the crosshair's line; it pulls when it is close enough to
    // the crosshair and nothing stands between it and the eye.
    const GameObject* eye = viewObject();
    if (!eye) return help;
    const Vec3 from = eye->position(), forward = eye->forward();
    RaycastHit near;
    // This sweep sees only the enemies' layer and passes through walls, which is why the ray below
    // checks the line of sight.
    if (!physics::sphereCast(engine(), from, pullReach, forward, range, near, layerBit(kNpcLayer)) || !near.collider) return help;
    NpcController* npc = livingEnemyOf(near.collider->gameObject());
    if (!npc) return help;
    const Vec3 to = near.collider->bounds().center() - from;
    // Normalising a vector of almost no length would give NaN or a meaningless direction.
    if (glm::length(to) < 1e-3f) return help;
    const Vec3 dir = glm::normalize(to);
    if (glm::degrees(std::acos(std::clamp(glm::dot(dir, forward), -1.0f, 1.0f))) > pullAngle) return help;
    RaycastHit seen;
    // Compares controllers, not colliders, so another part of the same enemy in front still counts
    // as seen.
    if (!physics::raycast(engine(), from, dir, range, seen, mask) || !seen.gameObject() ||
        livingEnemyOf(*seen.gameObject()) != npc)
        return help;
    const float yaw = deltaAngle(yawOf(forward), yawOf(dir));
    const float pitch = pitchOf(dir) - pitchOf(forward);
    const float angle = std::sqrt(yaw * yaw + pitch * pitch);
    // Never turns past the target. With yaw 3 and pitch 4 the angle is 5; at pullSpeed 5 and dt
    // 0.02 the step is 0.1, split into 0.06 and 0.08.
    const float step = std::min(angle, pullSpeed * dt);
    if (angle > 1e-4f) {
        help.pullYaw = yaw / angle * step;
        help.pullPitch = pitch / angle * step;
    }
    return help;
}

void AimAssist::holdTrigger(bool held) {
    // Only changes reach the input, so repeated calls with the same state cost nothing.
    if (held == firing_) return;
    firing_ = held;
    input().setButton(inputs::sightFire, held);
}

void AimAssist::update() {
    const PlaySettings* s = engine().service<PlaySettings>();
    // Paused or the level over: the trigger lets go and the rest starts again.
    if (s == nullptr || !s->fireOnSight || time().timeScale <= 0) {
        rested_ = 0;
        restedOn_ = nullptr;
        holdTrigger(false);
        return;
    }
    NpcController* npc = enemyInSight();
    // Moving straight from one enemy to another lets go of the trigger and starts the rest time
    // again.
    if (npc == nullptr || npc != restedOn_) {
        rested_ = 0;
        restedOn_ = npc;
        holdTrigger(false);
        return;
    }
    // The frame that first finds the enemy adds nothing: with restTime 0.2 and frames of 0.1, the
    // trigger is held from the third frame.
    rested_ += time().deltaTime;
    holdTrigger(rested_ >= restTime);
}

// Updates stop while disabled, so a held trigger has to be let go here or it would stay down.
void AimAssist::onDisable() {
    rested_ = 0;
    restedOn_ = nullptr;
    holdTrigger(false);
}

void AimAssist::describe(TypeBuilder<AimAssist>& t) {
    t.field("view", &AimAssist::view)
        .field("range", &AimAssist::range)
        .field("slowdown", &AimAssist::slowdown)
        .field("pullAngle", &AimAssist::pullAngle)
        .field("pullSpeed", &AimAssist::pullSpeed)
        .field("pullReach", &AimAssist::pullReach)
        .field("restTime", &AimAssist::restTime)
        .field("mask", &AimAssist::mask);
}

} // namespace sf
