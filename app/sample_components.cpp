/*
 * Three components show three ways to act over time. SampleBlinker loops in a timed sequence,
 * SampleTimer schedules one delayed call, and SampleRange compares the clock with its next firing
 * time on each update. The range takes its projectiles and shells from the engine's ObjectPool and
 * draws hits and tracers through ImpactEffects, so without both of them it does nothing. Each
 * describe gives the type's fields and operations their names, and registerSampleComponents adds
 * the three types to the global registry.
 */
#include "app/sample_components.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/arrow_projectile.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/impact_effects.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/shell_casing.hpp"

namespace sf {

void SampleBlinker::start() { startSequence("Blink", Blink()); }

Sequence SampleBlinker::Blink() {
    // The wait comes first, so the target keeps its starting state for one interval. Without a
    // target the loop keeps waiting, so one assigned later starts to blink.
    while (true) {
        co_await WaitSeconds{interval};
        if (target) target->setActive(!target->activeSelf());
    }
}

void SampleBlinker::describe(TypeBuilder<SampleBlinker>& t) {
    t.field("target", &SampleBlinker::target).field("interval", &SampleBlinker::interval);
}

void SampleTimer::start() { invoke(&SampleTimer::Fire, delay); }

void SampleTimer::Fire() {
    ++fired;
    log("timer fired");
}

void SampleTimer::describe(TypeBuilder<SampleTimer>& t) {
    t.field("delay", &SampleTimer::delay).hidden("fired", &SampleTimer::fired).op("Fire", &SampleTimer::Fire);
}

void SampleRange::update() {
    if (time().time < next_) return;
    // Counted from now and not from the missed due time, so a long frame costs shots instead of
    // causing a burst. As next_ starts at 0, the first update fires at once.
    next_ = time().time + interval;
    Shoot();
}

void SampleRange::Shoot() {
    ObjectPool* pool = ObjectPool::of(engine());
    ImpactEffects* effects = ImpactEffects::of(engine());
    if (!pool || !effects) return;
    ++shots;
    GameObject& self = gameObject();
    const Vec3 from = self.position();
    // The aim is not normalized before the spread is added, so a longer aim narrows the cone: with
    // spread 0.15, an aim of length 1 strays up to 0.15 each way, one of length 10 a tenth of that
    // angle.
    const Vec3 wanted = aim + self.right() * random().range(-spread, spread) + self.up() * random().range(-spread, spread);
    // A scenario may set the aim to nothing: the range then shoots straight ahead.
    const Vec3 dir = glm::length(wanted) > 1e-4f ? glm::normalize(wanted) : self.forward();
    // Tested before the arrow because multiples of 8 are multiples of 4 too: shot 4 is an arrow, 8
    // a grenade, 12 an arrow. With no grenadeTarget, shot 8 falls through to the arrow.
    if (shots % 8 == 0 && grenadeTarget) {
        GameObject* g = pool->Spawn(grenadePoolIndex, from, self.rotation());
        if (!g) return;
        const Vec3 to = grenadeTarget->position() - from;
        const Vec3 throwDir = glm::normalize(Vec3{to.x, 0, to.z}) * 0.8f + kUp * 0.6f;
        // The impulse grows with the distance: a target 10 units away gives 11, split 0.8 along
        // the ground and 0.6 upwards.
        g->getComponent<Rigidbody>()->addForce(throwDir * glm::length(to) * 1.1f, ForceMode::Impulse);
        if (auto* grenade = g->getComponent<GrenadeProjectile>()) grenade->fuseTimeAmt = 2.2f;
        return;
    }
    if (shots % 4 == 0) {
        GameObject* a = pool->Spawn(arrowPoolIndex, from + dir * 0.5f, lookRotation(dir));
        if (!a) return;
        if (auto* arrow = a->getComponent<ArrowProjectile>()) arrow->Initialize();
        a->getComponent<Rigidbody>()->addForce(dir * 40.0f, ForceMode::Impulse);
        return;
    }
    RaycastHit hit;
    if (physics::raycast(engine(), from, dir, 200, hit)) {
        effects->SpawnImpact(hit.collider, hit.point, false, false, hit.normal);
        effects->PlaceBulletMark(hit, false);
        if (hit.rigidbody && !hit.rigidbody->isKinematic())
            hit.rigidbody->addForceAtPosition(dir * 2.0f, hit.point, ForceMode::Impulse);
    }
    // Tracer and shell follow whether or not the ray hit anything within its 200 units.
    effects->DrawTracer(dir, from + self.right() * 0.2f - self.up() * 0.1f);
    if (GameObject* shell = pool->Spawn(shellPoolIndex, from + self.right() * 0.25f, self.rotation())) {
        shell->getComponent<Rigidbody>()->addForce((self.right() * 1.0f + kUp * 0.7f) * 0.02f, ForceMode::Impulse);
        if (auto* casing = shell->getComponent<ShellCasing>()) casing->Initialize();
    }
}

void SampleRange::describe(TypeBuilder<SampleRange>& t) {
    t.field("interval", &SampleRange::interval)
        .field("aim", &SampleRange::aim)
        .field("spread", &SampleRange::spread)
        .field("shellPoolIndex", &SampleRange::shellPoolIndex)
        .field("arrowPoolIndex", &SampleRange::arrowPoolIndex)
        .field("grenadePoolIndex", &SampleRange::grenadePoolIndex)
        .field("grenadeTarget", &SampleRange::grenadeTarget)
        .hidden("shots", &SampleRange::shots)
        .op("Shoot", &SampleRange::Shoot);
}

void registerSampleComponents() {
    ComponentRegistry::global().add<SampleRange>();
    ComponentRegistry::global().add<SampleBlinker>();
    ComponentRegistry::global().add<SampleTimer>();
}

} // namespace sf
