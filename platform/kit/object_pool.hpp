#pragma once
// The level's one shared pool of short-lived objects: shells, arrows, grenades, impact
// effects, bullet marks and tracers. Every object is made when the level loads, from the
// prefab named for its pool index, and then reused; spawning and recycling allocate nothing.
//
// A pooled object never leaves the running scene. Parked, it waits far below the level with
// its renderers and lights off and its rigid body kinematic and still; spawned, it is put in
// place with its body as the prefab made it. When every object of an index is out, a spawn
// takes back the one spawned longest ago.
//
// Components on a pooled object that derive from PoolListener hear when the object is spawned
// and when it is recycled. The pool registers itself as an engine service while it exists
// (`ObjectPool::of(engine)`).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/fields.hpp"

namespace sf {

class Light;
class ObjectPool;
class Renderer;
class Rigidbody;

// Implemented by components of pooled objects that reset or start themselves on a spawn.
class PoolListener {
public:
    virtual ~PoolListener() = default;
    // The object has just been placed by a spawn (before the caller sets it up).
    virtual void spawned() {}
    // The object is about to be parked.
    virtual void recycled() {}
};

// Added by the pool to every object it makes: which pool and index the object belongs to.
class PoolMember : public Component {
    SF_COMPONENT(PoolMember)
public:
    int poolIndex = -1;
    int slot = -1;
    ObjectPool* pool = nullptr;

    void onDestroy() override; // the pool forgets an object destroyed with something else
    static void describe(TypeBuilder<PoolMember>& t);
};

class ObjectPool : public Component {
    SF_COMPONENT(ObjectPool)
public:
    // Prefab name per pool index ("prefabs/pool/shell_rifle"); an empty name leaves the index empty.
    std::vector<std::string> poolPrefabs;
    // Objects made per pool index; an index without a count gets `defaultPoolSize`.
    std::vector<int> poolSizes;
    int defaultPoolSize = 16;
    // Limits on what a scene may ask for; a scene beyond them is refused at load.
    static constexpr int kMaxPools = 64;
    static constexpr int kMaxPoolSize = 256;
    void setPoolPrefabs(std::vector<std::string> prefabs);
    void setPoolSizes(std::vector<int> sizes);
    void setDefaultPoolSize(int size);
    std::vector<std::string> prefabs() const { return poolPrefabs; }
    std::vector<int> sizes() const { return poolSizes; }
    int defaultSize() const { return defaultPoolSize; }

    // The pool of the running level, or nullptr.
    static ObjectPool* of(Engine& engine);

    // Takes an object of `poolIndex` (a parked one, else the one spawned longest ago), puts it
    // at the world pose, shows it and restores its body; returns it, or nullptr for an unknown
    // or empty index. Allocates nothing.
    GameObject* Spawn(int poolIndex, Vec3 position, Quat rotation);
    // Parks a pooled object again (hidden, still, back under the pool); ignores other objects.
    void Recycle(GameObject* object);
    // Parks every object of the pool.
    void RecycleAll();

    // The object the pool keeps its parked objects under.
    GameObject& home() const { return gameObject(); }
    int poolCount() const { return static_cast<int>(pools_.size()); }
    // Objects made for the index, and how many of them are out in the level now.
    int size(int poolIndex) const;
    int activeCount(int poolIndex) const;
    bool isActive(const GameObject* object) const;

    void awake() override;
    void update() override;
    void onDestroy() override;
    static void describe(TypeBuilder<ObjectPool>& t);

private:
    friend class PoolMember;
    struct Slot {
        GameObject* object = nullptr;
        Rigidbody* body = nullptr;
        bool kinematic = false;       // the body as the prefab made it
        std::string tag;              // the object's tag as the prefab made it
        std::vector<Renderer*> renderers;
        std::vector<Light*> lights;
        std::vector<PoolListener*> listeners;
        bool active = false;
        std::uint64_t spawnedAt = 0;  // spawn number, for taking back the oldest
    };
    struct Pool {
        std::string prefab;
        std::vector<Slot> slots;
        int cursor = 0;
    };

    void fill();
    void makeObject(int poolIndex, int slot);
    void park(Slot& s, int poolIndex, int slot);
    void show(Slot& s, bool shown);
    Vec3 parkingSpot(int poolIndex, int slot) const;
    void forget(const PoolMember& member);
    Slot* slotOf(const GameObject* object);

    std::vector<Pool> pools_;
    std::uint64_t spawns_ = 0;
    bool renderersParked_ = false;
    static inline int filling_ = 0; // pools making their objects now
};

} // namespace sf
