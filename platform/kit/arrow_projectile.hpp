#pragma once
// An arrow shot by the bow. The bow takes it from the ObjectPool, calls Initialize (which resets
// and hides it), sets the launch members and gives it its impulse. In flight the arrow turns its
// nose into the wind, falls, and is tested every physics step along the path it covered: the
// first solid thing it meets is damaged (by the same layer rules as a shot), pushed, and the
// arrow sticks in it, as a kinematic trigger under the struck object, so it rides along with a
// moving body. Stuck, it stays for `stuckLifetime` seconds, then goes back to its pool.
//
// Once loose (`falling`, set when the body it was stuck in is taken away) it drops as a solid
// body and can be picked up; it is recycled after `stuckLifetime` too.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/object_pool.hpp"

namespace sf {

class AudioClip;
class BoxCollider;
class Renderer;
class Rigidbody;

class ArrowProjectile : public Component, public PoolListener {
    SF_COMPONENT(ArrowProjectile)
public:
    bool falling = false;          // loose: the arrow falls instead of sticking

    // --- set by the bow at the launch
    float damageAdd = 40;          // extra damage of an arrow loosed at a full draw
    float damageAddAmt = 0;        // extra damage of this arrow
    float velFactor = 1;           // this arrow's speed factor (the draw, 0 to 1)
    int objectPoolIndex = 0;       // the pool the arrow returns to
    float visibleDelay = 0;        // seconds after the launch before the arrow is shown

    // --- the arrow's own settings
    float damage = 60;             // damage of a hit, before damageAddAmt
    float pushForce = 4;           // impulse on a struck body at full speed factor
    float tipLength = 0.4f;        // from the object's origin to the tip, along its forward axis
    float penetration = 0.12f;     // how deep the tip goes into what it strikes
    std::uint32_t hitMask = kAllLayers & ~layerBit(10); // what the arrow can strike (not other arrows)
    float flightLifetime = 10;     // seconds of flight before an arrow that struck nothing is recycled
    float stuckLifetime = 30;      // seconds an arrow stays stuck (or loose) before it is recycled
    AudioClip* hitSound = nullptr; // the thud of a hit
    float hitVolume = 1;

    // Resets the arrow for a new launch and hides it until `visibleDelay` has passed.
    void Initialize();
    bool flying() const { return flying_; }
    bool stuck() const { return stuck_; }
    // The collider it is stuck in, or nullptr.
    Collider* stuckIn() const { return stuckIn_; }
    // The arrow's tip in world space.
    Vec3 tip() const;

    // The arrow's rigid body and box collider, on its own object (looked up, so they are
    // found on an arrow that has never been active too).
    Rigidbody* body() const;
    BoxCollider* box() const;

    void spawned() override;
    void recycled() override;
    void awake() override;
    void fixedUpdate() override;
    void update() override;
    static void describe(TypeBuilder<ArrowProjectile>& t);

private:
    void strike(const RaycastHit& hit, Vec3 travel);
    void showRenderers(bool shown);

    std::vector<RaycastHit> hits_;
    std::vector<Renderer*> renderers_;
    Collider* stuckIn_ = nullptr;
    GameObject* shooter_ = nullptr; // the player, credited with the hit
    Vec3 launchPosition_{0};
    double launchTime_ = 0, stuckTime_ = 0;
    bool flying_ = false, stuck_ = false, shown_ = true, wasFalling_ = false;
};

} // namespace sf
