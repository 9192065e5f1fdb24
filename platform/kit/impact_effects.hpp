#pragma once
// What a hit leaves behind: the puff and sound of the surface struck, a bullet mark that stays
// on it, and the tracer of a shot. Every piece comes from the level's ObjectPool, so hits in
// steady play allocate nothing: impacts recycle themselves when their effect is over (see
// PooledEffect), marks stay until the pool takes the oldest back for a new one, tracers fly
// along the shot and are recycled at their end.
//
// The surface of a hit is read from the struck object: tag "Flesh" or "Water" first, then the
// material its renderer draws with (the lists below, else the material's own "impact" name,
// else the generated surface the material is drawn with: metal or steel, wood, grass, sand,
// snow or dirt, water), concrete for anything else. Each surface
// names its impact and mark pool indices (-1: none) and its sound. A mark on a moving body is
// put under that body, so it rides along; on anything else it stays where it was placed.
//
// It sits on the player object beside PlayerCharacter and registers itself as an engine
// service while it exists (`ImpactEffects::of(engine)`).
#include <array>
#include <optional>
#include <string_view>

#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"

namespace sf {

class AudioClip;
class Collider;
class Material;
class ObjectPool;

enum class ImpactSurface { Concrete, Metal, Wood, Dirt, Water, Flesh };

// The surface a material's "impact" name strikes as: sand, grass and snow are dirt (snow puffs
// white), glass chips as concrete does, "none" (what nothing strikes) as concrete. Nothing
// for a name outside that list.
std::optional<ImpactSurface> impactSurfaceNamed(std::string_view name);

class ImpactEffects : public Component {
    SF_COMPONENT(ImpactEffects)
public:
    // --- per surface: impact pool index, mark pool index (-1: none) and the hit sound
    int concreteImpact = -1, concreteMark = -1;
    int metalImpact = -1, metalMark = -1;
    int woodImpact = -1, woodMark = -1;
    int dirtImpact = -1, dirtMark = -1;
    int waterImpact = -1;
    int fleshImpact = -1;
    int snowImpact = -1;  // a dirt surface drawn in snow puffs white with this one (-1: the dirt impact)
    AudioClip* concreteSound = nullptr;
    AudioClip* metalSound = nullptr;
    AudioClip* woodSound = nullptr;
    AudioClip* dirtSound = nullptr;
    AudioClip* waterSound = nullptr;
    AudioClip* fleshSound = nullptr;
    // Melee hits: a cut mark instead of the surface's bullet hole (-1: the surface's own mark),
    // and the sound of a blade on a hard surface (unset: the surface's sound).
    int meleeMark = -1;
    AudioClip* meleeSound = nullptr;
    // Materials that make a surface metal, wood or dirt.
    std::vector<Material*> metalMaterials, woodMaterials, dirtMaterials;
    float impactVolume = 1;
    float npcAttackVolume = 0.6f;  // an enemy's shots sound quieter than the player's own
    float markOffset = 0.01f;      // a mark floats this far off the surface, along its normal

    // --- tracers
    int tracerPoolIndex = -1;      // -1: no tracers
    float tracerSpeed = 250;       // metres per second
    float tracerRange = 120;       // metres a tracer flies before it is recycled

    // The impact effects of the running level, or nullptr.
    static ImpactEffects* of(Engine& engine);

    // The surface a collider's object presents to a hit.
    ImpactSurface surfaceOf(const Collider* collider) const;
    // Shows the impact effect and plays the sound of the surface `collider` belongs to, at
    // `point` facing along `normal`; `npcAttack`: an enemy's attack, `melee`: a blade or a fist.
    // Returns the effect object, or nullptr when the surface has none.
    GameObject* SpawnImpact(Collider* collider, Vec3 point, bool npcAttack, bool melee, Vec3 normal);
    // Leaves a mark where `hit` struck, flat on the surface and `markOffset` off it along the
    // normal, under the hit's body when it has one. Returns the mark, or nullptr (no mark for
    // the surface, flesh, water, a trigger).
    GameObject* PlaceBulletMark(const RaycastHit& hit, bool melee);
    // Sends a tracer from `start` along `direction` (any length), if the level has tracers.
    void DrawTracer(Vec3 direction, Vec3 start);

    void awake() override;
    void update() override;
    void onDestroy() override;
    static void describe(TypeBuilder<ImpactEffects>& t);

private:
    struct Tracer {
        GameObject* object = nullptr;
        Vec3 start{0}, direction{0};
        float travelled = 0;
    };
    static constexpr int kMaxTracers = 32;

    int impactIndex(ImpactSurface s) const;
    int markIndex(ImpactSurface s, bool melee) const;
    AudioClip* soundOf(ImpactSurface s, bool melee) const;
    ObjectPool* pool() const;

    std::array<Tracer, kMaxTracers> tracers_{};
    int tracerCursor_ = 0;
};

} // namespace sf
