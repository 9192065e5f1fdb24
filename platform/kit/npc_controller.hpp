#pragma once
// An enemy's behaviour. Every frame it perceives (sees the player in its view cone with a
// clear line, hears the player's unsilenced shots, feels hits, hears its allies call), lets
// its brain (npc_brain.hpp) decide, and carries the command out: its NavAgent walks, it turns,
// its NpcGun fires, it strikes at close range, it calls allies near it, and its NpcPose shows
// it. The component's enabled flag is what the weapons read: a disabled controller (a dead
// enemy, or one switched off by a level) takes no damage from them.
#include <cstdint>
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/kit/light_level.hpp"
#include "platform/kit/npc_brain.hpp"

namespace sf {

struct DamageHit;
class AudioClip;
class AudioSource;
class NavAgent;
class NpcGun;
class NpcPose;
class PlayerCharacter;
class PlayerMotor;

class NpcController : public Component {
    SF_COMPONENT(NpcController)
public:
    // What a look meets: not enemies' body parts, nor volumes on layer 2 (the level's trigger
    // volumes, a door's doorway).
    static constexpr std::uint32_t sightMask = ~((1u << 13) | (1u << 2));
    // Perception and fighting (see NpcSettings for each).
    float viewRange = 30, viewAngle = 120, noticeTime = 0.5f, hearingRange = 40;
    float attackRange = 22, meleeRange = 1.8f, meleeDamage = 20, meleeInterval = 1.2f;
    float aimErrorStart = 6, aimErrorMin = 0.8f, aimSettleTime = 3;
    float loseSightTime = 3, searchTime = 8, patrolWait = 2;
    // A marksman: above 0 it holds its ground, shoots at any range its gun reaches and falls
    // back `fallBackDistance` metres when the player comes within `keepDistance`.
    float keepDistance = 0, fallBackDistance = 10;
    float alertRadius = 15;     // allies within this hear it call
    float eyeHeight = 1.6f;
    float turnSpeed = 300;      // degrees per second
    float darkness = 0;         // 0 daylight to 1 night: the player is harder to see
    bool darknessFromLights = false; // `darkness` follows the light on the player twice a second
    float fullLight = 0.8f;        // the light level (see LightLevel) at which darkness is 0
    bool patrols = false;       // walks `waypoints` in turn (a guard without them stands)
    std::vector<GameObject*> waypoints;
    AudioClip* footstepSound = nullptr;
    AudioClip* meleeSound = nullptr;
    NavAgent* agent = nullptr;  // unset: the one on the object
    NpcGun* gun = nullptr;      // unset: the first one below the object
    NpcPose* pose = nullptr;    // unset: the one on the object

    // The enemy was hit (and lives): it flinches and turns toward where the hit came from.
    void onHit(const DamageHit& hit);
    // An ally saw or felt the player near `where`.
    void Alert(Vec3 where);
    // The enemy died; `direction` is the killing blow's. It stops thinking for good.
    void Die(Vec3 direction);
    bool dead() const { return dead_; }
    NpcState state() const { return memory_.state; }
    const NpcMemory& memory() const { return memory_; }

    void start() override;
    void update() override;
    static void describe(TypeBuilder<NpcController>& t);

private:
    NpcSettings settings() const;
    void perceive(NpcPercept& p);
    bool findCover(Vec3 self, Vec3 threat, Vec3& out);
    bool findFallBack(Vec3 self, Vec3 threat, Vec3& out);
    bool walkable(Vec3 from, Vec3 to);
    void turnToward(Vec3 point, float dt);
    void callAllies(Vec3 where);

    bool dead_ = false;
    NpcMemory memory_;
    PlayerCharacter* player_ = nullptr;
    PlayerMotor* playerMotor_ = nullptr;
    AudioSource* voice_ = nullptr;
    int waypoint_ = 0;
    Vec3 home_{0};
    float homeYaw_ = 0;
    double heardShotTime_ = -1e9;
    bool hitPending_ = false;
    Vec3 hitFrom_{0};
    bool alertPending_ = false;
    Vec3 alertAt_{0};
    float coverCheckedAt_ = -1e9f;
    bool hasCover_ = false;
    Vec3 cover_{0};
    float fallBackCheckedAt_ = -1e9f;
    bool hasFallBack_ = false;
    Vec3 fallBack_{0};
    float stepDistance_ = 0;
    LightMeter lightMeter_;
    float lightReadAt_ = -1e9f; // the first look reads at once
    float lightPhase_ = 0;
    int stateNumber_ = 0; // the brain's state, for scenarios
};

} // namespace sf
