#include "platform/kit/damage.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

namespace {

const GameObject* ownerOf(const DamageReceiver* r) {
    auto* c = dynamic_cast<const Component*>(r);
    return c ? &c->gameObject() : nullptr;
}

bool within(const GameObject* o, const GameObject* owner) {
    return o && owner && (o == owner || o->isChildOf(*owner));
}

// Whether a solid static collider stands on the line from the blast to `to`: walls, floors,
// closed doors, cover and crates; loose bodies, triggers, the characters' capsules and the
// enemies' body parts let it through, and so do the exploding thing and the receiver itself.
bool wallBetween(Engine& engine, Vec3 from, Vec3 to, const GameObject* source, const GameObject* target,
                 std::vector<RaycastHit>& hits) {
    const Vec3 offset = to - from;
    const float distance = glm::length(offset);
    if (distance < 1e-3f) return false;
    hits.clear();
    physics::raycastAll(engine, from, offset / distance, distance, hits, kBlastWallLayers);
    for (const RaycastHit& h : hits) {
        const Collider* c = h.collider;
        if (!c || c->isTrigger() || c->attachedRigidbody() || c->typeName() == "CharacterController") continue;
        if (h.distance > distance - 0.05f) continue; // the ground the receiver stands on
        const GameObject* o = h.gameObject();
        if (within(o, source) || within(o, target)) continue;
        return true;
    }
    return false;
}

} // namespace

bool blastShielded(Engine& engine, Vec3 centre, const DamageReceiver& receiver, const DamageReceiver* source) {
    std::vector<RaycastHit> hits;
    const GameObject* target = ownerOf(&receiver);
    const GameObject* from = ownerOf(source);
    const Vec3 point = receiver.damageCentre();
    // Shielded only when both its centre and a point above it are out of the blast's line,
    // so a mine on the ground or a head above a low crate is still reached.
    return wallBetween(engine, centre, point, from, target, hits) &&
           wallBetween(engine, centre, point + Vec3(0, 0.5f, 0), from, target, hits);
}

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
        if (blastShielded(engine, blast.centre, *r, blast.source)) continue;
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
