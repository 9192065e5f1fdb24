#include "platform/kit/damage.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace sf {

void DamageRegistry::add(DamageReceiver* receiver) {
    if (receiver && std::find(receivers_.begin(), receivers_.end(), receiver) == receivers_.end())
        receivers_.push_back(receiver);
}

void DamageRegistry::remove(DamageReceiver* receiver) {
    auto it = std::find(receivers_.begin(), receivers_.end(), receiver);
    if (it != receivers_.end()) receivers_.erase(it);
    // A receiver that leaves during a blast (killed by it) must not be called afterwards.
    std::replace(scratch_.begin(), scratch_.end(), receiver, static_cast<DamageReceiver*>(nullptr));
}

void DamageRegistry::join(Engine& engine, DamageReceiver* receiver) {
    if (auto* r = engine.service<DamageRegistry>()) r->add(receiver);
}

void DamageRegistry::leave(Engine& engine, DamageReceiver* receiver) {
    if (auto* r = engine.service<DamageRegistry>()) r->remove(receiver);
}

void explode(Engine& engine, const Explosion& blast) {
    auto* registry = engine.service<DamageRegistry>();
    if (!registry || !(blast.radius > 0)) return;
    // Receivers explode in turn only after a delay of their own, so blasts do not nest;
    // should one be set off at once, it works on its own copy of the list.
    std::vector<DamageReceiver*> local;
    std::vector<DamageReceiver*>& targets = registry->blasting_ == 0 ? registry->scratch_ : local;
    targets.assign(registry->receivers_.begin(), registry->receivers_.end());
    ++registry->blasting_;
    for (size_t i = 0; i < targets.size(); ++i) {
        DamageReceiver* r = targets[i];
        if (!r || r == blast.source) continue;
        const Vec3 offset = r->damageCentre() - blast.centre;
        const float distance = glm::length(offset);
        if (!(distance < blast.radius)) continue;
        const float share = 1 - distance / blast.radius;
        DamageHit hit;
        hit.amount = blast.damage * share;
        hit.direction = distance > 1e-4f ? offset / distance : kUp;
        hit.attackerPosition = blast.centre;
        hit.attacker = blast.attacker;
        hit.fromPlayer = blast.fromPlayer;
        hit.explosion = true;
        hit.force = blast.force * share;
        r->takeDamage(hit);
    }
    --registry->blasting_;
    if (registry->blasting_ == 0) registry->scratch_.clear();
}

} // namespace sf
