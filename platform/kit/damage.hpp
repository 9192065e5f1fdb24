#pragma once
// Damage between the things that fight: one small interface that the player, enemies and
// props take hits through, a registry of who can be reached by an explosion, and the
// explosion itself. A shot resolves its receiver by the hit object's layer and calls that
// receiver's own operation; explosions (barrels, mines, grenades) and enemies' attacks go
// through DamageReceiver, so they never need to know what they hit.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace sf {

class Engine;
class GameObject;

struct DamageHit {
    float amount = 0;
    Vec3 direction{0, 0, 0};        // the attack's direction, not necessarily of unit length
    Vec3 attackerPosition{0, 0, 0}; // where the attack came from
    GameObject* attacker = nullptr; // the attacking object, or none
    bool fromPlayer = false;
    bool explosion = false;
    bool melee = false;
    float force = 0;                // push along `direction` for a loose body
};

class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    virtual void takeDamage(const DamageHit& hit) = 0;
    // The point an explosion measures its distance to.
    virtual Vec3 damageCentre() const = 0;
};

// The receivers an explosion can reach: they join while enabled and leave when disabled,
// so a blast never scans the scene. Provided as an engine service by the game's services;
// without it explosions damage nothing.
class DamageRegistry {
public:
    void add(DamageReceiver* receiver);
    void remove(DamageReceiver* receiver);
    const std::vector<DamageReceiver*>& receivers() const { return receivers_; }

    // Convenience for components: join/leave the engine's registry, if it has one.
    static void join(Engine& engine, DamageReceiver* receiver);
    static void leave(Engine& engine, DamageReceiver* receiver);

private:
    friend void explode(Engine&, const struct Explosion&);
    std::vector<DamageReceiver*> receivers_; // in joining order, so a blast is reproducible
    std::vector<DamageReceiver*> scratch_;
    int blasting_ = 0;
};

struct Explosion {
    Vec3 centre{0, 0, 0};
    float radius = 6;     // nothing beyond it is hurt
    float damage = 120;   // at the centre, falling off linearly to 0 at the radius
    float force = 12;     // push at the centre, falling off the same way
    GameObject* attacker = nullptr;
    bool fromPlayer = false;
    DamageReceiver* source = nullptr; // the exploding thing itself, which is not hit again
};

// Hurts and pushes every registered receiver within the radius, falling off with the
// distance to its damage centre, unless a solid static collider (a wall, a closed door, a
// crate) stands between the blast and the receiver: then it is not hurt at all.
void explode(Engine& engine, const Explosion& blast);

// The layers whose solid static colliders shield a receiver: all but the enemies' body parts.
inline constexpr std::uint32_t kBlastWallLayers = ~(1u << 13);
// Whether something solid shields `receiver` from a blast at `centre`.
bool blastShielded(Engine& engine, Vec3 centre, const DamageReceiver& receiver, const DamageReceiver* source);

} // namespace sf
