/*
 * Waits in the blast registry until a hit detaches the object and hands it to physics, adding a
 * body and a collider where they are lacking.
 */
#include "platform/kit/falling_apple.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

void FallingApple::onEnable() { DamageRegistry::join(engine(), this); }
void FallingApple::onDisable() { DamageRegistry::leave(engine(), this); }

// The amount is ignored: the first call drops it however small, and later calls do nothing.
void FallingApple::ApplyDamage(float) {
    if (fallen_) return;
    fallen_ = true;
    // Let go of the branch, keeping its place in the world.
    gameObject().setParent(nullptr);
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    if (!body) {
        if (!gameObject().getComponent<Collider>()) {
            auto* sphere = gameObject().addComponent<SphereCollider>();
            sphere->radius = 0.1f;
            sphere->shapeChanged();
        }
        body = gameObject().addComponent<Rigidbody>();
        body->mass = mass;
    }
    // A body that was already there may have been held still; it keeps its own mass.
    body->setKinematic(false);
    body->setUseGravity(true);
}

// Dropping comes first because it may create the body pushed here. Hits after the fall still push
// it.
void FallingApple::takeDamage(const DamageHit& hit) {
    ApplyDamage(hit.amount);
    if (Rigidbody* body = gameObject().getComponent<Rigidbody>(); body && hit.force > 0)
        body->addForce(hit.direction * hit.force * 0.1f, ForceMode::Impulse);
}

void FallingApple::describe(TypeBuilder<FallingApple>& t) {
    t.field("mass", &FallingApple::mass).hidden("fallen", &FallingApple::fallen_);
}

} // namespace sf
