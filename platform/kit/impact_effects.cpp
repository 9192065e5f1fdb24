/*
 * Turns a hit into pooled objects. `surfaceOf` classifies the struck collider, the index and sound
 * tables translate that surface, and `SpawnImpact` and `PlaceBulletMark` spawn the result turned
 * to the surface normal. Tracers are separate: `DrawTracer` records each in a fixed ring of slots
 * and `update` moves them along until their range is spent. The pool is looked up on each use, and
 * without one nothing is spawned or moved.
 */
#include "platform/kit/impact_effects.hpp"

#include <algorithm>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/pooled_effect.hpp"

namespace sf {
namespace {

bool listed(const std::vector<Material*>& list, const Material* m) {
    // A null material is never listed, even if a list holds an empty entry.
    return m && std::find(list.begin(), list.end(), m) != list.end();
}

// A rotation whose forward axis is `normal` (any length), turned `rollDegrees` about it.
Quat facing(Vec3 normal, float rollDegrees) {
    const float len = glm::length(normal);
    // A normal too short to normalise falls back to up instead of dividing by almost nothing.
    const Vec3 n = len > 1e-6f ? normal / len : kUp;
    // The up hint must not run parallel to the forward axis or the rotation is undefined. Within
    // about 18 degrees of vertical (cosine 0.95), as on floors and ceilings, the world's forward
    // takes its place.
    const Vec3 up = std::abs(n.y) > 0.95f ? kForward : kUp;
    // The roll is on the right, so it turns about the local forward axis and leaves the facing
    // direction as it was.
    return lookRotation(n, up) * angleAxis(rollDegrees, kForward);
}

// Whether what a collider belongs to is drawn in snow (a dirt surface that puffs white).
bool snowy(const Collider* collider) {
    if (!collider) return false;
    const GameObject& o = collider->gameObject();
    const Renderer* r = o.getComponent<Renderer>();
    if (!r) r = o.getComponentInChildren<Renderer>();
    const Material* m = r ? r->sharedMaterial : nullptr;
    if (!m) return false;
    // A named impact settles the question: a material with impact "grass" is not snowy even if its
    // own name contains "snow". The words are searched only when no impact is named.
    if (!m->impact.empty()) return m->impact == "snow";
    return m->surface.find("snow") != std::string::npos || m->name.find("snow") != std::string::npos;
}

} // namespace

std::optional<ImpactSurface> impactSurfaceNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        ImpactSurface surface;
    };
    static constexpr Named names[] = {
        {"concrete", ImpactSurface::Concrete}, {"metal", ImpactSurface::Metal}, {"wood", ImpactSurface::Wood},
        {"dirt", ImpactSurface::Dirt},         {"sand", ImpactSurface::Dirt},   {"grass", ImpactSurface::Dirt},
        {"snow", ImpactSurface::Dirt},         {"water", ImpactSurface::Water}, {"flesh", ImpactSurface::Flesh},
        {"glass", ImpactSurface::Concrete},    {"none", ImpactSurface::Concrete},
    };
    for (const Named& n : names)
        if (n.name == name) return n.surface;
    // Empty rather than concrete, so `surfaceOf` can tell an unknown name from a real one and go
    // on to the surface words.
    return std::nullopt;
}

ImpactEffects* ImpactEffects::of(Engine& engine) { return engine.service<ImpactEffects>(); }

void ImpactEffects::awake() { engine().provide<ImpactEffects>(this); }

void ImpactEffects::onDestroy() {
    // Withdraws only its own registration; if another instance has registered since, that one
    // stays in place.
    if (engine().service<ImpactEffects>() == this) engine().provide<ImpactEffects>(nullptr);
}

ObjectPool* ImpactEffects::pool() const { return ObjectPool::of(engine()); }

ImpactSurface ImpactEffects::surfaceOf(const Collider* collider) const {
    if (!collider) return ImpactSurface::Concrete;
    const GameObject& o = collider->gameObject();
    if (o.tag == "Flesh") return ImpactSurface::Flesh;
    if (o.tag == "Water") return ImpactSurface::Water;
    const Renderer* r = o.getComponent<Renderer>();
    // The collider's object may draw nothing itself, in which case a renderer on a child speaks
    // for it.
    if (!r) r = o.getComponentInChildren<Renderer>();
    const Material* m = r ? r->sharedMaterial : nullptr;
    // The lists come before the material's own impact name, so a level can override it. A material
    // in several lists takes the first match: metal, wood, dirt.
    if (listed(metalMaterials, m)) return ImpactSurface::Metal;
    if (listed(woodMaterials, m)) return ImpactSurface::Wood;
    if (listed(dirtMaterials, m)) return ImpactSurface::Dirt;
    if (m && !m->impact.empty())
        if (const auto named = impactSurfaceNamed(m->impact)) return *named;
    // A material that names no impact is known by the surface it is drawn with.
    if (m) {
        const std::string_view surface = m->surface;
        auto has = [&](std::string_view word) { return surface.find(word) != std::string_view::npos; };
        // Words match anywhere in the surface name and the order decides ties: "sand_plank" would
        // be wood, because the wood words are tried before the dirt ones.
        if (has("metal") || has("steel") || has("iron")) return ImpactSurface::Metal;
        if (has("wood") || has("plank")) return ImpactSurface::Wood;
        if (has("grass") || has("sand") || has("snow") || has("dirt") || has("mud")) return ImpactSurface::Dirt;
        if (has("water")) return ImpactSurface::Water;
    }
    return ImpactSurface::Concrete;
}

int ImpactEffects::impactIndex(ImpactSurface s) const {
    switch (s) {
    case ImpactSurface::Concrete: return concreteImpact;
    case ImpactSurface::Metal: return metalImpact;
    case ImpactSurface::Wood: return woodImpact;
    case ImpactSurface::Dirt: return dirtImpact;
    case ImpactSurface::Water: return waterImpact;
    case ImpactSurface::Flesh: return fleshImpact;
    }
    return -1;
}

// Water and flesh are ruled out before the melee mark is considered, so a blade leaves no cut on
// them even when `meleeMark` is set.
int ImpactEffects::markIndex(ImpactSurface s, bool melee) const {
    switch (s) {
    case ImpactSurface::Water:
    case ImpactSurface::Flesh: return -1;
    default: break;
    }
    if (melee && meleeMark >= 0) return meleeMark;
    switch (s) {
    case ImpactSurface::Concrete: return concreteMark;
    case ImpactSurface::Metal: return metalMark;
    case ImpactSurface::Wood: return woodMark;
    case ImpactSurface::Dirt: return dirtMark;
    default: return -1;
    }
}

AudioClip* ImpactEffects::soundOf(ImpactSurface s, bool melee) const {
    AudioClip* own = nullptr;
    switch (s) {
    case ImpactSurface::Concrete: own = concreteSound; break;
    case ImpactSurface::Metal: own = metalSound; break;
    case ImpactSurface::Wood: own = woodSound; break;
    case ImpactSurface::Dirt: own = dirtSound; break;
    case ImpactSurface::Water: own = waterSound; break;
    case ImpactSurface::Flesh: own = fleshSound; break;
    }
    const bool hard = s == ImpactSurface::Concrete || s == ImpactSurface::Metal;
    // A blade on wood, dirt, water or flesh keeps that surface's sound. The result may be null
    // when no clip is set.
    return melee && hard && meleeSound ? meleeSound : own;
}

GameObject* ImpactEffects::SpawnImpact(Collider* collider, Vec3 point, bool npcAttack, bool melee, Vec3 normal) {
    ObjectPool* p = pool();
    if (!p) return nullptr;
    const ImpactSurface s = surfaceOf(collider);
    // Snow is checked only for a hit already classed as dirt, so a snowy material listed as wood
    // still gives the wood impact. With `snowImpact` at -1 the check is skipped and the dirt
    // impact is used.
    const int index = s == ImpactSurface::Dirt && snowImpact >= 0 && snowy(collider) ? snowImpact : impactIndex(s);
    if (index < 0) return nullptr;
    GameObject* o = p->Spawn(index, point, facing(normal, random().range(0.0f, 360.0f)));
    if (!o) return nullptr;
    // An effect object without a `PooledEffect` is still shown and returned, but makes no sound.
    // At the default volumes an enemy's hit plays at 1 * 0.6 = 0.6.
    if (auto* effect = o->getComponent<PooledEffect>())
        effect->playSound(soundOf(s, melee), impactVolume * (npcAttack ? npcAttackVolume : 1.0f));
    return o;
}

GameObject* ImpactEffects::PlaceBulletMark(const RaycastHit& hit, bool melee) {
    ObjectPool* p = pool();
    // Unlike `SpawnImpact`, which treats a null collider as concrete, a mark needs a real, solid
    // collider to lie on.
    if (!p || !hit.collider || hit.collider->isTrigger()) return nullptr;
    const int index = markIndex(surfaceOf(hit.collider), melee);
    if (index < 0) return nullptr;
    // A quad faces along its forward axis; the mark looks out of the surface.
    GameObject* o = p->Spawn(index, hit.point + hit.normal * markOffset, facing(hit.normal, random().range(0.0f, 360.0f)));
    if (!o) return nullptr;
    // Only a non-kinematic body carries its mark; on a kinematic one the mark gets no parent here.
    if (hit.rigidbody && !hit.rigidbody->isKinematic()) o->setParent(&hit.rigidbody->gameObject());
    return o;
}

void ImpactEffects::DrawTracer(Vec3 direction, Vec3 start) {
    ObjectPool* p = pool();
    const float len = glm::length(direction);
    // A direction of almost no length cannot be normalised, so such a shot draws no tracer.
    if (!p || tracerPoolIndex < 0 || len < 1e-6f) return;
    const Vec3 d = direction / len;
    GameObject* o = p->Spawn(tracerPoolIndex, start, facing(d, 0));
    if (!o) return;
    // A tracer still flying in the slot is taken back with its object by the pool.
    Tracer& t = tracers_[static_cast<size_t>(tracerCursor_)];
    // The cursor wraps from 31 to 0, so the 33rd tracer takes over the slot of the first.
    tracerCursor_ = (tracerCursor_ + 1) % kMaxTracers;
    // The pool may have handed out the very object this slot still holds; recycling it then would
    // remove the tracer just spawned. The active check keeps an object already returned from being
    // recycled again.
    if (t.object && t.object != o && p->isActive(t.object)) p->Recycle(t.object);
    t = {o, start, d, 0};
}

void ImpactEffects::update() {
    ObjectPool* p = pool();
    if (!p) return;
    const float step = tracerSpeed * time().deltaTime;
    for (Tracer& t : tracers_) {
        if (!t.object) continue;
        // The pool can take an object back on its own, so the slot lets go of it before touching
        // its position.
        if (!p->isActive(t.object)) {
            t.object = nullptr;
            continue;
        }
        t.travelled += step;
        // At the default 250 metres per second and 120 metres of range a tracer lives about 0.48
        // seconds. It is recycled before it would be drawn past its range.
        if (t.travelled >= tracerRange) {
            p->Recycle(t.object);
            t.object = nullptr;
            continue;
        }
        // Computed from the start each frame rather than added to the last position, so rounding
        // errors do not build up in the path.
        t.object->setPosition(t.start + t.direction * t.travelled);
    }
}

void ImpactEffects::describe(TypeBuilder<ImpactEffects>& t) {
    t.field("concreteImpact", &ImpactEffects::concreteImpact)
        .field("concreteMark", &ImpactEffects::concreteMark)
        .field("metalImpact", &ImpactEffects::metalImpact)
        .field("metalMark", &ImpactEffects::metalMark)
        .field("woodImpact", &ImpactEffects::woodImpact)
        .field("woodMark", &ImpactEffects::woodMark)
        .field("dirtImpact", &ImpactEffects::dirtImpact)
        .field("snowImpact", &ImpactEffects::snowImpact)
        .field("dirtMark", &ImpactEffects::dirtMark)
        .field("waterImpact", &ImpactEffects::waterImpact)
        .field("fleshImpact", &ImpactEffects::fleshImpact)
        .field("concreteSound", &ImpactEffects::concreteSound)
        .field("metalSound", &ImpactEffects::metalSound)
        .field("woodSound", &ImpactEffects::woodSound)
        .field("dirtSound", &ImpactEffects::dirtSound)
        .field("waterSound", &ImpactEffects::waterSound)
        .field("fleshSound", &ImpactEffects::fleshSound)
        .field("meleeMark", &ImpactEffects::meleeMark)
        .field("meleeSound", &ImpactEffects::meleeSound)
        .field("metalMaterials", &ImpactEffects::metalMaterials)
        .field("woodMaterials", &ImpactEffects::woodMaterials)
        .field("dirtMaterials", &ImpactEffects::dirtMaterials)
        .field("impactVolume", &ImpactEffects::impactVolume)
        .field("npcAttackVolume", &ImpactEffects::npcAttackVolume)
        .field("markOffset", &ImpactEffects::markOffset)
        .field("tracerPoolIndex", &ImpactEffects::tracerPoolIndex)
        .field("tracerSpeed", &ImpactEffects::tracerSpeed)
        .field("tracerRange", &ImpactEffects::tracerRange);
}

} // namespace sf
