#pragma once
// An enemy's mind as one pure step: from its settings, what it remembers and what it
// perceives this frame, to what it does (a command) and what it will remember. The component
// around it gathers the perception (sight rays, the player's shots, hits) and carries out the
// command (walking, turning, the gun, the blow); this step decides.
//
// States: Idle (a guard at its post) and Patrol (between waypoints) until something is
// noticed; Investigate walks to a sound, a hit or an ally's call; Chase runs to where the
// player was last seen; Attack stands and shoots (or strikes at close range); Cover runs to a
// spot out of the player's sight and peeks out to shoot; Search looks round the last known
// place and gives up after a while, going back to its post or round.
//
// A marksman (keepDistance above 0) never runs after the player: it shoots from where it
// stands at any range its gun reaches, looks toward a sound instead of walking to it, and
// when the player comes nearer than keepDistance it falls back to a spot farther away (the
// component finds one) and fights on from there.
#include "platform/core/math.hpp"

namespace sf {

enum class NpcState { Idle, Patrol, Investigate, Chase, Attack, Cover, Search };

const char* npcStateName(NpcState state);

struct NpcSettings {
    float viewRange = 30;          // metres
    float viewAngle = 120;         // the whole cone, degrees
    float noticeTime = 0.5f;       // seconds in plain sight at point blank before it notices
    float noticeRangeFactor = 3;   // at the edge of its view it takes (1 + this) times as long
    float hearingRange = 40;       // unsilenced shots within this are heard
    float attackRange = 22;        // it stops to shoot within this
    float meleeRange = 1.8f;
    float meleeInterval = 1.2f;
    float aimErrorStart = 6;       // degrees off when it first sees the player
    float aimErrorMin = 0.8f;      // degrees off once it has kept the player in sight...
    float aimSettleTime = 3;       // ...this long
    float loseSightTime = 3;       // chases the last seen place this long before searching
    float searchTime = 8;          // looks round this long, then gives up
    float patrolWait = 2;          // pauses this long at each waypoint
    float coverAfterHit = 1.5f;    // a hit within this long sends it to cover (if it has one)
    float hideTime = 1.5f;         // in cover: crouched this long...
    float peekTime = 2.5f;         // ...then up and shooting this long
    float keepDistance = 0;        // metres; above 0 it holds its ground and keeps the player this far
};

struct NpcPercept {
    float now = 0, dt = 0;
    Vec3 self{0};
    bool seesPlayer = false;       // in the cone, in range and in line of sight
    float visibility = 1;          // 1 standing in light; less crouched or in the dark
    Vec3 playerPosition{0};
    float playerDistance = 1e9f;
    bool heardShot = false;        // an unsilenced shot within hearing range this frame
    Vec3 heardAt{0};
    bool wasHit = false;           // took a hit this frame
    Vec3 hitFrom{0};
    bool alerted = false;          // an ally called out this frame
    Vec3 alertAt{0};
    bool magazineEmpty = false;
    bool hasCover = false;         // a spot out of the player's sight within reach
    Vec3 coverPoint{0};
    bool hasFallBack = false;      // a spot farther from the player (for one that keeps its distance)
    Vec3 fallBackPoint{0};
    int waypointCount = 0;
    Vec3 waypoint{0};              // the current waypoint
    Vec3 home{0};                  // where a guard stands
};

struct NpcMemory {
    NpcState state = NpcState::Idle;
    float stateSince = 0;
    float notice = 0;              // 0 to 1: how sure it is that it sees someone
    Vec3 lastKnown{0};
    float lastSeen = -1e9f;
    float sightTime = 0;           // seconds the player has been in sight without a break
    float lastHit = -1e9f;
    float lastMelee = -1e9f;
    float arrivedAt = -1;          // at the current waypoint or search spot since (or -1)
    Vec3 cover{0};
};

struct NpcCommand {
    bool move = false;
    Vec3 moveTo{0};
    bool run = false;
    bool look = false;
    Vec3 lookAt{0};
    bool fire = false;
    float aimError = 0;            // degrees
    bool reload = false;
    bool crouch = false;
    bool melee = false;
    bool alertOthers = false;      // call the allies nearby, toward `lastKnown`
    bool nextWaypoint = false;     // the current waypoint is done with
};

NpcCommand npcThink(const NpcSettings& settings, NpcMemory& memory, const NpcPercept& percept);

} // namespace sf
