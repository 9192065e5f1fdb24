/*
 * Plays footstep, jump and landing sounds from the motor's state, read once per update. Horizontal
 * speed feeds strideStep, which measures distance walked and reports when a foot lands; a ray to
 * the ground then picks the clip by surface. Jumps and landings are found by comparing the motor's
 * flags with those kept from the previous update.
 */
#include "platform/kit/footstep_sounds.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/player_motor.hpp"

namespace sf {
namespace {

// Both arrays and the numbers groupIndex returns share one order, so a new surface has to be added
// to all three.
constexpr const char* groups[6] = {"concrete", "sand", "snow", "grass", "wood", "metal"};
constexpr const char* clips[6] = {"sfx/step_concrete", "sfx/step_sand", "sfx/step_snow",
                                  "sfx/step_grass",    "sfx/step_wood", "sfx/step_metal"};

// A material's impact name ("metal", "dirt", ...) or, for one that names none, the surface it
// is drawn with ("corrugated_metal", "gravel", ...).
int groupIndex(std::string_view surface) {
    if (surface == "sand" || surface == "gravel" || surface == "dirt") return 1;
    if (surface == "snow") return 2;
    if (surface == "grass") return 3;
    if (surface == "wood") return 4;
    if (surface == "metal" || surface == "corrugated_metal" || surface == "rusted_steel") return 5;
    // Unlisted and empty names sound like concrete.
    return 0;
}

} // namespace

bool strideStep(StrideState& s, const StrideInput& in, const StrideSettings& settings, float dt) {
    if (!in.grounded || in.speed < 0.3f) {
        // Stopping or leaving the ground forgets the distance, so the next walk begins with the
        // half stride below.
        s.walked = 0;
        return false;
    }
    // Crouching wins over sprinting when both are set.
    const float stride = in.crouched ? settings.crouchStride : in.sprinting ? settings.sprintStride : settings.walkStride;
    // Starting out, the first foot lands half a stride in.
    if (s.walked <= 0) s.walked = stride * 0.5f;
    // With a stride of 2 m at 4 m/s, the first step comes after 1 m, or 0.25 seconds, and later
    // ones every 0.5 seconds.
    s.walked += in.speed * dt;
    if (s.walked < stride) return false;
    // The overshoot carries into the next stride, so the rhythm does not drift with the frame
    // rate. At most one step is reported per call.
    s.walked -= stride;
    // Landing exactly on the stride leaves 0, which would read as starting out and bring the next
    // step half a stride early.
    if (s.walked <= 0) s.walked = 1e-4f;
    return true;
}

const char* FootstepSounds::stepGroup(std::string_view surface) { return groups[groupIndex(surface)]; }

void FootstepSounds::start() {
    motor_ = gameObject().getComponent<PlayerMotor>();
    if (source == nullptr) source = gameObject().getComponent<AudioSource>();
    for (std::size_t i = 0; i < steps_.size(); ++i) steps_[i] = engine().assets().find<AudioClip>(clips[i]);
    jump_ = engine().assets().find<AudioClip>("sfx/jump");
    land_ = engine().assets().find<AudioClip>("sfx/land");
    if (motor_ != nullptr) {
        // Takes over the present state, so the first update does not mistake it for a jump or
        // landing.
        wasGrounded_ = motor_->grounded;
        wasJumping_ = motor_->jumping;
    }
}

const AudioClip* FootstepSounds::stepClip() {
    // What the feet stand on: the material of whatever the ray down from the hips meets.
    RaycastHit hit;
    // Stays on concrete when the ray meets nothing or no material is found.
    int group = 0;
    // Starts 0.5 m above the object's position and so reaches 0.7 m below it.
    if (physics::raycast(engine(), gameObject().position() + Vec3{0, 0.5f, 0}, {0, -1, 0}, 1.2f, hit) && hit.collider) {
        const GameObject& o = hit.collider->gameObject();
        const Renderer* r = o.getComponent<Renderer>();
        if (r == nullptr) r = o.getComponentInChildren<Renderer>();
        if (const Material* m = r != nullptr ? r->drawnMaterial() : nullptr)
            group = groupIndex(m->impact.empty() ? m->surface : m->impact);
    }
    return steps_[static_cast<std::size_t>(group)];
}

void FootstepSounds::update() {
    if (motor_ == nullptr || source == nullptr) return;
    const float dt = time().deltaTime;
    const Vec3 v = motor_->velocity;
    StrideInput in;
    // Vertical speed is left out, so rising or falling adds no steps.
    in.speed = std::sqrt(v.x * v.x + v.z * v.z);
    in.grounded = motor_->grounded;
    in.sprinting = motor_->sprintActive;
    in.crouched = motor_->crouched;
    if (strideStep(stride_, in, {walkStride, sprintStride, crouchStride}, dt)) {
        const float volume = in.crouched ? crouchVolume : in.sprinting ? sprintVolume : stepVolume;
        // Left and right feet land a little differently.
        left_ = !left_;
        if (const AudioClip* clip = stepClip()) source->playOneShot(clip, volume * (left_ ? 0.9f : 1.0f));
    }
    const float y = gameObject().position().y;
    if (motor_->jumping && !wasJumping_ && jump_ != nullptr) source->playOneShot(jump_, 0.6f);
    if (!motor_->grounded) {
        // The first airborne update restarts the peak at the current height; later ones only raise
        // it, so a jump's fall counts from its top.
        airTop_ = wasGrounded_ ? y : std::max(airTop_, y);
    } else if (!wasGrounded_) {
        const float fall = airTop_ - y;
        // A fall of 1.2 m, if it reaches landMinFall, plays at 0.65; full volume comes at 2.6 m.
        if (fall >= landMinFall && land_ != nullptr) source->playOneShot(land_, std::min(1.0f, 0.35f + fall * 0.25f));
    }
    // Saved last, since the tests above need the previous update's values.
    wasGrounded_ = motor_->grounded;
    wasJumping_ = motor_->jumping;
}

void FootstepSounds::describe(TypeBuilder<FootstepSounds>& t) {
    t.field("source", &FootstepSounds::source)
        .field("walkStride", &FootstepSounds::walkStride)
        .field("sprintStride", &FootstepSounds::sprintStride)
        .field("crouchStride", &FootstepSounds::crouchStride)
        .field("stepVolume", &FootstepSounds::stepVolume)
        .field("sprintVolume", &FootstepSounds::sprintVolume)
        .field("crouchVolume", &FootstepSounds::crouchVolume)
        .field("landMinFall", &FootstepSounds::landMinFall);
}

} // namespace sf
