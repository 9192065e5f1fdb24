#include "platform/kit/object_pool.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/render_models.hpp"

namespace sf {
namespace {

// Parked objects wait on a grid this far below the level, two metres apart so that they
// never touch one another.
constexpr float kParkingDepth = -1000;
constexpr float kParkingSpacing = 2;
constexpr int kParkingRow = 64;

} // namespace

// ---------------------------------------------------------------- PoolMember

// Also while the whole scene goes: the pool must not touch the object when it goes itself.
void PoolMember::onDestroy() {
    if (pool) pool->forget(*this);
}

void PoolMember::describe(TypeBuilder<PoolMember>& t) {
    t.hidden("poolIndex", &PoolMember::poolIndex).hidden("slot", &PoolMember::slot);
}

// ---------------------------------------------------------------- ObjectPool

ObjectPool* ObjectPool::of(Engine& engine) { return engine.service<ObjectPool>(); }

void ObjectPool::setPoolPrefabs(std::vector<std::string> prefabs) {
    if (prefabs.size() > static_cast<size_t>(kMaxPools))
        throw FieldError("at most " + std::to_string(kMaxPools) + " pools");
    poolPrefabs = std::move(prefabs);
}

void ObjectPool::setPoolSizes(std::vector<int> sizes) {
    for (int n : sizes)
        if (n < 0 || n > kMaxPoolSize)
            throw FieldError("a pool holds 0 to " + std::to_string(kMaxPoolSize) + " objects, not " + std::to_string(n));
    poolSizes = std::move(sizes);
}

void ObjectPool::setDefaultPoolSize(int size) {
    if (size < 0 || size > kMaxPoolSize)
        throw FieldError("a pool holds 0 to " + std::to_string(kMaxPoolSize) + " objects, not " + std::to_string(size));
    defaultPoolSize = size;
}

void ObjectPool::awake() {
    // A pool inside an object that a pool is making would make pools without end.
    if (filling_ > 0) {
        log("ObjectPool on '" + gameObject().path() + "' is inside a pooled object and makes nothing");
        return;
    }
    engine().provide<ObjectPool>(this);
    ++filling_;
    fill();
    --filling_;
}

void ObjectPool::onDestroy() {
    if (engine().service<ObjectPool>() == this) engine().provide<ObjectPool>(nullptr);
    for (Pool& p : pools_)
        for (Slot& s : p.slots)
            if (s.object)
                if (auto* m = s.object->getComponent<PoolMember>()) m->pool = nullptr;
}

void ObjectPool::fill() {
    pools_.resize(poolPrefabs.size());
    for (size_t i = 0; i < poolPrefabs.size(); ++i) {
        Pool& p = pools_[i];
        p.prefab = poolPrefabs[i];
        if (p.prefab.empty()) continue;
        const int count = i < poolSizes.size() ? poolSizes[i] : defaultPoolSize;
        p.slots.resize(static_cast<size_t>(std::max(count, 0)));
        for (int s = 0; s < static_cast<int>(p.slots.size()); ++s) makeObject(static_cast<int>(i), s);
    }
}

void ObjectPool::makeObject(int poolIndex, int slot) {
    Pool& p = pools_[static_cast<size_t>(poolIndex)];
    Slot& s = p.slots[static_cast<size_t>(slot)];
    s = Slot{};
    GameObject* o = engine().instantiatePrefab(p.prefab, parkingSpot(poolIndex, slot), Quat{1, 0, 0, 0}, &gameObject());
    if (!o) {
        // The prefab is missing: the index stays empty (the engine has logged the name).
        p.slots.clear();
        return;
    }
    s.object = o;
    s.tag = o->tag;
    s.body = o->getComponent<Rigidbody>();
    s.kinematic = s.body && s.body->isKinematic();
    s.renderers = o->getComponentsInChildren<Renderer>(true);
    s.lights = o->getComponentsInChildren<Light>(true);
    s.listeners = o->getComponentsInChildren<PoolListener>(true);
    auto* member = o->addComponent<PoolMember>();
    member->pool = this;
    member->poolIndex = poolIndex;
    member->slot = slot;
    park(s, poolIndex, slot);
}

void ObjectPool::update() {
    // Renderers are switched off once they have started, so that none of them waits on the
    // start list for as long as it stays parked.
    if (renderersParked_) return;
    renderersParked_ = true;
    for (Pool& p : pools_)
        for (Slot& s : p.slots)
            if (s.object && !s.active) show(s, false);
}

Vec3 ObjectPool::parkingSpot(int poolIndex, int slot) const {
    int n = slot;
    for (int i = 0; i < poolIndex && i < static_cast<int>(pools_.size()); ++i)
        n += static_cast<int>(pools_[static_cast<size_t>(i)].slots.size());
    return {static_cast<float>(n % kParkingRow) * kParkingSpacing, kParkingDepth,
            static_cast<float>(n / kParkingRow) * kParkingSpacing};
}

void ObjectPool::show(Slot& s, bool shown) {
    for (Renderer* r : s.renderers) r->setEnabled(shown);
    for (Light* l : s.lights) l->setEnabled(shown);
}

void ObjectPool::park(Slot& s, int poolIndex, int slot) {
    GameObject& o = *s.object;
    s.active = false;
    if (o.parent() != &gameObject()) o.setParent(&gameObject());
    o.tag = s.tag;
    if (s.body) {
        s.body->setVelocity(Vec3{0});
        s.body->setAngularVelocity(Vec3{0});
        if (!s.body->isKinematic()) s.body->setKinematic(true);
    }
    o.setPosition(parkingSpot(poolIndex, slot));
    o.setRotation(Quat{1, 0, 0, 0});
    if (renderersParked_) show(s, false);
}

GameObject* ObjectPool::Spawn(int poolIndex, Vec3 position, Quat rotation) {
    if (poolIndex < 0 || poolIndex >= static_cast<int>(pools_.size())) return nullptr;
    Pool& p = pools_[static_cast<size_t>(poolIndex)];
    const int n = static_cast<int>(p.slots.size());
    if (n == 0) return nullptr;
    // A parked object first, searching on from the last one handed out; when all are out, the
    // one spawned longest ago.
    int pick = -1;
    for (int k = 0; k < n && pick < 0; ++k) {
        const int i = (p.cursor + k) % n;
        if (!p.slots[static_cast<size_t>(i)].active) pick = i;
    }
    if (pick < 0) {
        pick = 0;
        for (int i = 1; i < n; ++i)
            if (p.slots[static_cast<size_t>(i)].spawnedAt < p.slots[static_cast<size_t>(pick)].spawnedAt) pick = i;
    }
    p.cursor = (pick + 1) % n;
    Slot* s = &p.slots[static_cast<size_t>(pick)];
    if (!s->object) {
        // Lost with something it was stuck to: made again (the one time a spawn allocates).
        makeObject(poolIndex, pick);
        if (p.slots.empty()) return nullptr;
        s = &p.slots[static_cast<size_t>(pick)];
    } else if (s->active) {
        for (PoolListener* l : s->listeners) l->recycled();
        park(*s, poolIndex, pick);
    }
    GameObject& o = *s->object;
    o.setPosition(position);
    o.setRotation(rotation);
    if (s->body) {
        s->body->setVelocity(Vec3{0});
        s->body->setAngularVelocity(Vec3{0});
        if (s->body->isKinematic() != s->kinematic) s->body->setKinematic(s->kinematic);
    }
    show(*s, true);
    s->active = true;
    s->spawnedAt = ++spawns_;
    for (PoolListener* l : s->listeners) l->spawned();
    return &o;
}

ObjectPool::Slot* ObjectPool::slotOf(const GameObject* object) {
    if (!object) return nullptr;
    auto* m = object->getComponent<PoolMember>();
    // The member's numbers are readable and writable by name, so they are checked, and the
    // slot must hold this very object.
    if (!m || m->pool != this || m->poolIndex < 0 || m->poolIndex >= static_cast<int>(pools_.size())) return nullptr;
    Pool& p = pools_[static_cast<size_t>(m->poolIndex)];
    if (m->slot < 0 || m->slot >= static_cast<int>(p.slots.size())) return nullptr;
    Slot& s = p.slots[static_cast<size_t>(m->slot)];
    return s.object == object ? &s : nullptr;
}

void ObjectPool::Recycle(GameObject* object) {
    Slot* found = slotOf(object);
    if (!found || !found->active) return;
    Slot& s = *found;
    auto* m = object->getComponent<PoolMember>();
    for (PoolListener* l : s.listeners) l->recycled();
    park(s, m->poolIndex, m->slot);
}

void ObjectPool::RecycleAll() {
    for (Pool& p : pools_)
        for (Slot& s : p.slots)
            if (s.object && s.active) Recycle(s.object);
}

void ObjectPool::forget(const PoolMember& member) {
    // Read from the member itself: while its object is being destroyed it is no longer found
    // among the object's components.
    if (member.poolIndex < 0 || member.poolIndex >= static_cast<int>(pools_.size())) return;
    Pool& p = pools_[static_cast<size_t>(member.poolIndex)];
    if (member.slot < 0 || member.slot >= static_cast<int>(p.slots.size())) return;
    Slot& s = p.slots[static_cast<size_t>(member.slot)];
    if (s.object != &member.gameObject()) return;
    s.object = nullptr;
    s.body = nullptr;
    s.renderers.clear();
    s.lights.clear();
    s.listeners.clear();
    s.active = false;
}

int ObjectPool::size(int poolIndex) const {
    if (poolIndex < 0 || poolIndex >= static_cast<int>(pools_.size())) return 0;
    return static_cast<int>(pools_[static_cast<size_t>(poolIndex)].slots.size());
}

int ObjectPool::activeCount(int poolIndex) const {
    if (poolIndex < 0 || poolIndex >= static_cast<int>(pools_.size())) return 0;
    int n = 0;
    for (const Slot& s : pools_[static_cast<size_t>(poolIndex)].slots) n += s.active ? 1 : 0;
    return n;
}

bool ObjectPool::isActive(const GameObject* object) const {
    const Slot* s = const_cast<ObjectPool*>(this)->slotOf(object);
    return s && s->active;
}

void ObjectPool::describe(TypeBuilder<ObjectPool>& t) {
    t.property("poolPrefabs", &ObjectPool::prefabs, &ObjectPool::setPoolPrefabs)
        .property("poolSizes", &ObjectPool::sizes, &ObjectPool::setPoolSizes)
        .property("defaultPoolSize", &ObjectPool::defaultSize, &ObjectPool::setDefaultPoolSize)
        .op("RecycleAll", &ObjectPool::RecycleAll);
}

} // namespace sf
