#include "platform/kit/shell_casing.hpp"

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"

namespace sf {
namespace {
// Radians per second of spin for each unit of the weapon's shell spin settings.
constexpr float kSpinRate = 40;
} // namespace

Rigidbody* ShellCasing::body() const {
    return shellRigidbody ? shellRigidbody : gameObject().getComponent<Rigidbody>();
}

void ShellCasing::spawned() {
    flying_ = false;
    attached_ = false;
    clinks_ = 0;
    lastVerticalSpeed_ = 0;
}

void ShellCasing::recycled() {
    flying_ = false;
    attached_ = false;
}

void ShellCasing::Initialize() {
    if (weapon) {
        shellRotateUp = weapon->shellSpinUp();
        shellRotateSide = weapon->shellSpinSide();
        shellDuration = weapon->shellLifetime();
    }
    startTime_ = time().time;
    flying_ = true;
    clinks_ = 0;
    Rigidbody* rb = body();
    if (!rb) return;
    // Moving on with the player: the impulse the weapon gave is on top of the player's speed.
    Vec3 carried{0};
    if (playerRigidbody) carried = playerRigidbody->velocity();
    else if (playerObj)
        if (auto* motor = playerObj->getComponent<PlayerMotor>()) carried = motor->velocity;
    if (carried != Vec3{0}) rb->addForce(carried, ForceMode::VelocityChange);
    // Tumbling end over end and about its length, a little differently every time.
    const float up = shellRotateUp * random().range(0.75f, 1.25f);
    const float side = shellRotateSide * random().range(0.75f, 1.25f);
    rb->addRelativeTorque(Vec3{side, up, 0} * kSpinRate, ForceMode::VelocityChange);
    // The weapon hangs the shell under itself; it rides along for one physics step unless the
    // weapon aims apart from the view, and flies free after that.
    attached_ = !dzAiming && gameObject().parent() != nullptr;
    if (!attached_) {
        if (ObjectPool* pool = ObjectPool::of(engine())) gameObject().setParent(&pool->home());
    }
    lastVerticalSpeed_ = rb->velocity().y;
}

void ShellCasing::fixedUpdate() {
    if (!flying_) return;
    if (attached_) {
        attached_ = false;
        if (ObjectPool* pool = ObjectPool::of(engine())) gameObject().setParent(&pool->home());
    }
    Rigidbody* rb = body();
    if (!rb) return;
    const float vy = rb->velocity().y;
    // Falling, then stopped or thrown back up within one step: the shell has struck the ground.
    if (lastVerticalSpeed_ < -landSpeed && vy - lastVerticalSpeed_ > landSpeed && clinks_ <= bounceSounds) {
        if (landSound)
            if (auto* source = gameObject().getComponent<AudioSource>()) {
                const float fade = clinks_ == 0 ? 1.0f : 0.4f / static_cast<float>(clinks_);
                source->playOneShot(landSound, landVolume * fade);
            }
        ++clinks_;
    }
    lastVerticalSpeed_ = vy;
}

void ShellCasing::update() {
    if (!flying_) return;
    if (time().time - startTime_ >= static_cast<double>(shellDuration))
        if (ObjectPool* pool = ObjectPool::of(engine())) pool->Recycle(&gameObject());
}

void ShellCasing::describe(TypeBuilder<ShellCasing>& t) {
    t.field("playerObj", &ShellCasing::playerObj)
        .field("dzAiming", &ShellCasing::dzAiming)
        .field("gunObj", &ShellCasing::gunObj)
        .field("RBPoolIndex", &ShellCasing::RBPoolIndex)
        .field("playerRigidbody", &ShellCasing::playerRigidbody)
        .field("shellRigidbody", &ShellCasing::shellRigidbody)
        .field("playerCharacter", &ShellCasing::playerCharacter)
        .field("shellRotateUp", &ShellCasing::shellRotateUp)
        .field("shellRotateSide", &ShellCasing::shellRotateSide)
        .field("shellDuration", &ShellCasing::shellDuration)
        .field("landSound", &ShellCasing::landSound)
        .field("landVolume", &ShellCasing::landVolume)
        .field("bounceSounds", &ShellCasing::bounceSounds)
        .field("landSpeed", &ShellCasing::landSpeed)
        .op("Initialize", &ShellCasing::Initialize);
}

} // namespace sf
