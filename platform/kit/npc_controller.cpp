/*
 * Turns one enemy's surroundings into a percept, passes it with memory_ to npcThink and carries
 * out the command that comes back. Hits and allies' calls arrive through onHit and Alert, which
 * leave a note that perceive hands over in the next percept and then clears. perceive runs before
 * npcThink, so it works with the state of the frame before, while the steps after npcThink see the
 * new one. Searches for cover or a place to fall back to run on timers, and their results stay in
 * members in between. start has to run first, since it finds the player, the post and the helper
 * components.
 */
#include "platform/kit/npc_controller.hpp"

#include <cmath>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/damage.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/nav_agent.hpp"
#include "platform/kit/npc_gun.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/npc_pose.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/player_motor.hpp"

namespace sf {

namespace {
// Degrees round the vertical axis, 0 along +z and 90 along +x, which is why the searches below
// build their directions as (sin, 0, cos). The height of v plays no part.
float yawOf(Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }
} // namespace

// Copied afresh for each think, so a field changed during play counts from the next update.
// noticeRangeFactor, coverAfterHit, hideTime and peekTime have no field here and keep the defaults
// of NpcSettings.
NpcSettings NpcController::settings() const {
    NpcSettings s;
    s.viewRange = viewRange;
    s.viewAngle = viewAngle;
    s.noticeTime = noticeTime;
    s.hearingRange = hearingRange;
    s.attackRange = attackRange;
    s.meleeRange = meleeRange;
    s.meleeInterval = meleeInterval;
    s.aimErrorStart = aimErrorStart;
    s.aimErrorMin = aimErrorMin;
    s.aimSettleTime = aimSettleTime;
    s.loseSightTime = loseSightTime;
    s.searchTime = searchTime;
    s.patrolWait = patrolWait;
    s.keepDistance = keepDistance;
    return s;
}

void NpcController::start() {
    if (!agent) agent = gameObject().getComponent<NavAgent>();
    if (!gun) gun = gameObject().getComponentInChildren<NpcGun>(true);
    if (!pose) pose = gameObject().getComponent<NpcPose>();
    voice_ = gameObject().getComponent<AudioSource>();
    home_ = gameObject().position();
    // Spread the enemies' light readings over the half second, the same way every run.
    lightPhase_ = 0.5f * std::fmod(std::fabs(home_.x * 0.37f + home_.z * 0.61f), 1.0f);
    homeYaw_ = gameObject().eulerAngles().y;
    if (GameObject* p = engine().findWithTag("Player")) {
        player_ = p->getComponent<PlayerCharacter>();
        playerMotor_ = p->getComponent<PlayerMotor>();
    }
    // Null entries are dropped here because perceive takes the position of whichever waypoint is
    // current.
    std::erase(waypoints, nullptr);
    if (patrols && waypoints.empty())
        sf::log("NpcController on '" + gameObject().path() + "' has no waypoints to patrol; it stands guard");
    // Left at 0, an enemy started at 60 s would look as if it had been in its first state for a
    // minute.
    memory_.stateSince = static_cast<float>(time().time);
}

// Several hits before the next perceive count as one, and hitFrom_ then holds the place of the
// last.
void NpcController::onHit(const DamageHit& hit) {
    hitPending_ = true;
    hitFrom_ = hit.attackerPosition;
    if (pose) pose->Flinch();
}

// Whether to react is decided in this enemy's own next update, so callAllies can go through its
// list without an ally acting in the middle of it.
void NpcController::Alert(Vec3 where) {
    alertPending_ = true;
    alertAt_ = where;
}

// Disabling ends the updates that would otherwise set the agent and the pose, so both are settled
// here first. It also takes the enemy out of callAllies, which passes over disabled controllers.
void NpcController::Die(Vec3 direction) {
    dead_ = true;
    if (agent) agent->Stop();
    if (pose) {
        pose->speed = 0;
        pose->aiming = false;
        pose->Die(direction);
    }
    setEnabled(false);
}

void NpcController::perceive(NpcPercept& p) {
    const Vec3 self = gameObject().position();
    p.self = self;
    p.home = home_;
    p.waypointCount = patrols ? static_cast<int>(waypoints.size()) : 0;
    if (p.waypointCount > 0) p.waypoint = waypoints[static_cast<size_t>(waypoint_) % waypoints.size()]->position();
    p.magazineEmpty = gun && gun->bulletsLeft() <= 0;
    p.wasHit = hitPending_;
    p.hitFrom = hitFrom_;
    p.alerted = alertPending_;
    p.alertAt = alertAt_;
    // Cleared only after the copies above, so each note reaches the brain in a single frame's
    // percept. This stands before the early return, so a hit is passed on even when there is no
    // living player.
    hitPending_ = alertPending_ = false;
    // Without a living, active player the rest of the percept keeps its defaults: not seen, 1e9 m
    // away, no cover and no spot to fall back to.
    if (!player_ || !player_->isActiveAndEnabled() || player_->hitPoints < 1) return;

    const bool crouched = playerMotor_ && playerMotor_->crouched;
    const Vec3 playerFeet = player_->gameObject().position();
    const Vec3 target = playerFeet + Vec3(0, crouched ? 0.9f : 1.4f, 0);
    // In cover the eye drops to 1 m, the height at which findCover tested that the spot is hidden.
    const Vec3 eye = self + Vec3(0, memory_.state == NpcState::Cover ? 1.0f : eyeHeight, 0);
    p.playerPosition = playerFeet;
    p.playerDistance = glm::length(target - eye);

    // Heard: the player's held weapon attacked since the last look, not silently, within range.
    if (KitWeapon* w = player_->heldWeapon()) {
        const double shot = w->lastAttackTime();
        if (shot > heardShotTime_) {
            // Stamped before the tests, so a silenced or distant shot is dismissed once instead of
            // being tried again when the player comes nearer. The half-second limit keeps an old
            // attack from sounding new.
            heardShotTime_ = shot;
            if (!w->shotsAreSilent() && p.playerDistance <= hearingRange && time().time - shot < 0.5) {
                p.heardShot = true;
                p.heardAt = playerFeet;
            }
        }
    }

    // Seen: in range, in the cone (close by it notices all round it), and nothing in between.
    if (p.playerDistance <= viewRange) {
        const Vec3 to = target - eye;
        // Height is dropped so that the cone is a matter of heading alone. The tiny push along x
        // keeps normalize from dividing by zero when the player is straight above or below.
        const Vec3 flat = glm::normalize(Vec3(to.x, 0, to.z) + Vec3(1e-6f, 0, 0));
        const float cosine = glm::dot(flat, gameObject().forward());
        // viewAngle is the whole cone: 120 gives a half angle of 60 degrees, so the cosine must be
        // at least 0.5.
        const bool inCone = cosine >= std::cos(glm::radians(viewAngle * 0.5f)) || p.playerDistance < 2.0f;
        if (inCone) {
            RaycastHit hit;
            // The player's own colliders do not block the view of the player, and neither does a
            // hit without a game object.
            const bool blocked = physics::linecast(engine(), eye, target, hit, sightMask) && hit.gameObject() &&
                                 !hit.gameObject()->isChildOf(player_->gameObject()) &&
                                 hit.gameObject() != &player_->gameObject();
            p.seesPlayer = !blocked;
        }
    }
    const float now = static_cast<float>(time().time);
    if (darknessFromLights && now - lightReadAt_ >= 0.5f) {
        // Dating the first reading back by lightPhase_ shifts the later ones. With a phase of 0.35
        // s the second comes about 0.15 s after the first, and from then on they are half a second
        // apart.
        lightReadAt_ = lightReadAt_ < -1e8f ? now - lightPhase_ : now;
        darkness = darknessOf(lightMeter_.measure(engine(), target, &player_->gameObject()), fullLight);
    }
    // Crouching halves it and full darkness takes off 60 percent, so it runs from 1 down to 0.2.
    // Crouched at darkness 0.5 it is 0.5 * (1 - 0.3) = 0.35.
    p.visibility = (crouched ? 0.5f : 1.0f) * (1 - 0.6f * std::clamp(darkness, 0.0f, 1.0f));

    // Cover, looked for now and then while fighting.
    const bool fighting = memory_.state == NpcState::Attack || memory_.state == NpcState::Chase;
    if (fighting && now - coverCheckedAt_ > 1.5f) {
        // Stamped whether or not a spot turns up, because one search can cost eight mesh queries
        // and sixteen linecasts.
        coverCheckedAt_ = now;
        hasCover_ = findCover(self, target, cover_);
    }
    p.hasCover = hasCover_ && memory_.state != NpcState::Cover;
    p.coverPoint = cover_;

    // Somewhere farther off, looked for now and then while the player is too near.
    if (keepDistance > 0 && p.seesPlayer && p.playerDistance < keepDistance &&
        (fighting || memory_.state == NpcState::Cover) && now - fallBackCheckedAt_ > 1.0f) {
        // Between searches the last result stands, until the player is keepDistance away or more.
        // With keepDistance at 0 that is so at any distance, and no spot is offered.
        fallBackCheckedAt_ = now;
        hasFallBack_ = findFallBack(self, playerFeet, fallBack_);
    } else if (p.playerDistance >= keepDistance) {
        hasFallBack_ = false;
    }
    p.hasFallBack = hasFallBack_;
    p.fallBackPoint = fallBack_;
}

// Probes seven headings at fallBackDistance and snaps each to the mesh. With the player 6 m off
// and fallBackDistance 10, a spot must lie more than 9 m from the player: straight back gives 16 m
// and a right-angle sidestep about 11.7 m, so both pass and the first wins. out is written only
// when a spot is found.
bool NpcController::findFallBack(Vec3 self, Vec3 threat, Vec3& out) {
    Navigation* nav = engine().service<Navigation>();
    const NavMesh* mesh = nav ? nav->mesh() : nullptr;
    if (!mesh) return false;
    Vec3 away = self - threat;
    away.y = 0;
    // Standing on the same point gives no direction to flee in, so its own heading is used.
    if (glm::length(away) < 1e-3f) away = gameObject().forward();
    const float awayYaw = yawOf(away);
    const float now = glm::length(Vec2(away.x, away.z));
    float best = now + 3.0f; // a spot must gain at least this much
    bool found = false;
    // Straight away first, then ever wider to the sides; the spot that gains most wins.
    for (const float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f}) {
        const float a = glm::radians(awayYaw + turn);
        const Vec3 probe = self + Vec3(std::sin(a), 0, std::cos(a)) * fallBackDistance;
        Vec3 spot;
        if (!mesh->nearest(probe, spot, 2.0f) || !walkable(self, spot)) continue;
        const float gained = glm::length(Vec2(spot.x - threat.x, spot.z - threat.z));
        if (gained > best) {
            best = gained;
            out = spot;
            found = true;
        }
    }
    return found;
}

// A spot it can walk to straight: nothing solid stands between at knee height. A spot beyond
// a wall is found on the mesh as readily as one in front of it, but the way there may lead all
// the way round the wall.
bool NpcController::walkable(Vec3 from, Vec3 to) {
    RaycastHit hit;
    const Vec3 knee(0, 0.5f, 0);
    if (!physics::linecast(engine(), from + knee, to + knee, hit, sightMask)) return true;
    const GameObject* o = hit.gameObject();
    // Its own body and the player's do not count as walls, but a hit without a game object does.
    return o != nullptr && (o == &gameObject() || o->isChildOf(gameObject()) || (player_ && o->isChildOf(player_->gameObject())));
}

// Tries eight directions 45 degrees apart, 4 m out, and keeps the nearest spot that passes. best
// doubles as the found flag: if it is still 1e9 at the end, none passed and out is untouched.
bool NpcController::findCover(Vec3 self, Vec3 threat, Vec3& out) {
    Navigation* nav = engine().service<Navigation>();
    const NavMesh* mesh = nav ? nav->mesh() : nullptr;
    if (!mesh) return false;
    float best = 1e9f;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        const Vec3 probe = self + Vec3(std::sin(a), 0, std::cos(a)) * 4.0f;
        Vec3 spot;
        if (!mesh->nearest(probe, spot, 1.5f) || !walkable(self, spot)) continue;
        // Hidden when crouched there; a spot right beside the threat is no cover.
        RaycastHit hit;
        if (!physics::linecast(engine(), spot + Vec3(0, 1.0f, 0), threat, hit, sightMask)) continue;
        // When the first thing on the line is the player, nothing hides the spot.
        if (!hit.gameObject() || hit.gameObject()->tag == "Player") continue;
        // hit.point is where the line is blocked, so this turns down an obstacle within 1.5 m of
        // the threat.
        if (glm::length(hit.point - threat) < 1.5f) continue;
        const float d = glm::length(spot - self);
        if (d < best) {
            best = d;
            out = spot;
        }
    }
    return best < 1e9f;
}

// Turns by at most turnSpeed * dt: at 300 degrees per second and a frame of 0.02 s that is 6
// degrees, so a large turn takes several frames. A point straight above or below gives no heading
// and is ignored. Pitch and roll are set to 0.
void NpcController::turnToward(Vec3 point, float dt) {
    const Vec3 to = point - gameObject().position();
    if (glm::length(Vec2(to.x, to.z)) < 1e-3f) return;
    const float yaw = gameObject().eulerAngles().y;
    const float want = yawOf(to);
    const float step = std::clamp(deltaAngle(yaw, want), -turnSpeed * dt, turnSpeed * dt);
    gameObject().setEulerAngles({0, yaw + step, 0});
}

// Allies are found through the damage registry by their NpcHealth, and the caller itself is left
// out.
void NpcController::callAllies(Vec3 where) {
    auto* registry = engine().service<DamageRegistry>();
    if (!registry) return;
    const Vec3 self = gameObject().position();
    for (DamageReceiver* r : registry->receivers()) {
        auto* health = dynamic_cast<NpcHealth*>(r);
        if (!health || &health->gameObject() == &gameObject()) continue;
        if (glm::length(health->gameObject().position() - self) > alertRadius) continue;
        if (auto* ally = health->gameObject().getComponent<NpcController>(); ally && ally->enabled()) ally->Alert(where);
    }
}

void NpcController::update() {
    const float dt = time().deltaTime;
    // A frame in which no time passes is skipped before perceive, so pending hits and calls wait
    // for the next one.
    if (!(dt > 0)) return;
    NpcPercept p;
    p.now = static_cast<float>(time().time);
    p.dt = dt;
    perceive(p);
    const NpcSettings s = settings();
    const NpcCommand c = npcThink(s, memory_, p);
    stateNumber_ = static_cast<int>(memory_.state);

    bool walking = false;
    if (c.move && agent) walking = agent->SetDestination(c.moveTo, c.run);
    if (!c.move && agent) agent->Stop();
    const Vec3 velocity = agent ? agent->velocity() : Vec3(0);
    const float speed = glm::length(velocity);
    // One reason to turn wins per frame: the brain's look, then the way it is walking, then, when
    // idle, the heading it had at the start.
    if (c.look) turnToward(c.lookAt, dt);
    else if (walking && speed > 0.2f) turnToward(gameObject().position() + velocity, dt);
    else if (memory_.state == NpcState::Idle)
        turnToward(gameObject().position() + quatFromEuler({0, homeYaw_, 0}) * kForward, dt);

    // Wraps round: with three waypoints, 2 is followed by 0.
    if (c.nextWaypoint && !waypoints.empty()) waypoint_ = (waypoint_ + 1) % static_cast<int>(waypoints.size());
    if (c.alertOthers) callAllies(memory_.lastKnown);

    if (player_) {
        const Vec3 aim = player_->gameObject().position() + Vec3(0, playerMotor_ && playerMotor_->crouched ? 0.8f : 1.3f, 0);
        const Vec3 to = aim - gameObject().position();
        // 0.94 is the cosine of about 20 degrees, so the gun holds its fire until the body has
        // turned that close to the player, height aside.
        const bool facing = glm::dot(glm::normalize(Vec3(to.x, 0, to.z) + Vec3(1e-6f, 0, 0)), gameObject().forward()) > 0.94f;
        // The order matters: Fire spends a round, so it is tried last, and the pose hears of it
        // only when a shot really left.
        if (c.fire && gun && facing && gun->Fire(aim, c.aimError, &gameObject()) && pose) pose->Fired();
        // The default distance of 1e9 rules out a blow when perceive found no living player.
        if (c.melee && p.playerDistance <= meleeRange + 0.3f) {
            if (voice_ && meleeSound) voice_->playOneShot(meleeSound, 1);
            if (pose) pose->Strike();
            player_->ApplyDamage(meleeDamage, &gameObject(), true);
        }
    }
    // Asking again during a reload does not restart it. This comes before the pose is filled in,
    // so the pose shows the reload in the same frame.
    if (c.reload && gun) gun->Reload();

    // Footsteps, one a stride.
    stepDistance_ += speed * dt;
    const float stride = speed > 3 ? 1.6f : 1.1f;
    if (stepDistance_ >= stride) {
        // Subtracting instead of zeroing carries the remainder over and keeps the rhythm even: at
        // 4 m/s a stride of 1.6 m gives 2.5 steps a second.
        stepDistance_ -= stride;
        if (voice_ && footstepSound) voice_->playOneShot(footstepSound, speed > 3 ? 0.9f : 0.6f);
    }

    if (pose) {
        pose->speed = speed;
        pose->aiming = memory_.state == NpcState::Attack || memory_.state == NpcState::Chase ||
                       memory_.state == NpcState::Cover || memory_.state == NpcState::Search;
        pose->crouched = c.crouch;
        pose->reloading = gun && gun->reloading();
    }
}

// agent, gun and pose may stay unset, since start looks for them. The hidden state is the integer
// copy that update takes right after npcThink.
void NpcController::describe(TypeBuilder<NpcController>& t) {
    t.field("viewRange", &NpcController::viewRange)
        .field("viewAngle", &NpcController::viewAngle)
        .field("noticeTime", &NpcController::noticeTime)
        .field("hearingRange", &NpcController::hearingRange)
        .field("attackRange", &NpcController::attackRange)
        .field("meleeRange", &NpcController::meleeRange)
        .field("meleeDamage", &NpcController::meleeDamage)
        .field("meleeInterval", &NpcController::meleeInterval)
        .field("aimErrorStart", &NpcController::aimErrorStart)
        .field("aimErrorMin", &NpcController::aimErrorMin)
        .field("aimSettleTime", &NpcController::aimSettleTime)
        .field("loseSightTime", &NpcController::loseSightTime)
        .field("searchTime", &NpcController::searchTime)
        .field("patrolWait", &NpcController::patrolWait)
        .field("keepDistance", &NpcController::keepDistance)
        .field("fallBackDistance", &NpcController::fallBackDistance)
        .field("alertRadius", &NpcController::alertRadius)
        .field("eyeHeight", &NpcController::eyeHeight)
        .field("turnSpeed", &NpcController::turnSpeed)
        .field("darkness", &NpcController::darkness)
        .field("darknessFromLights", &NpcController::darknessFromLights)
        .field("fullLight", &NpcController::fullLight)
        .field("patrols", &NpcController::patrols)
        .field("waypoints", &NpcController::waypoints)
        .field("footstepSound", &NpcController::footstepSound)
        .field("meleeSound", &NpcController::meleeSound)
        .field("agent", &NpcController::agent)
        .field("gun", &NpcController::gun)
        .field("pose", &NpcController::pose)
        .hidden("dead", &NpcController::dead_)
        .hidden("state", &NpcController::stateNumber_);
}

} // namespace sf
