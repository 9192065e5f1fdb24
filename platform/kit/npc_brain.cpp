/*
 * Decides what an enemy does in one frame from its settings, its memory and what it perceives, and
 * returns that as a command without moving anything itself. npcThink first updates notice and the
 * last known position, then picks among the fighting states, and finally fills in the command for
 * the resulting state. NpcMemory carries everything between calls, so each enemy needs its own,
 * passed in again every frame.
 */
#include "platform/kit/npc_brain.hpp"

#include <algorithm>
#include <cmath>

namespace sf {

const char* npcStateName(NpcState s) {
    switch (s) {
    case NpcState::Idle: return "Idle";
    case NpcState::Patrol: return "Patrol";
    case NpcState::Investigate: return "Investigate";
    case NpcState::Chase: return "Chase";
    case NpcState::Attack: return "Attack";
    case NpcState::Cover: return "Cover";
    case NpcState::Search: return "Search";
    }
    return "?";
}

namespace {

bool fighting(NpcState s) { return s == NpcState::Chase || s == NpcState::Attack || s == NpcState::Cover; }

// Entering the current state changes nothing, so the fighting rules can call this every frame
// without restarting timers. Callers that want a restart set the times themselves. An arrivedAt of
// -1 means not there yet.
void enter(NpcMemory& m, NpcState s, float now) {
    if (m.state == s) return;
    m.state = s;
    m.stateSince = now;
    m.arrivedAt = -1;
}

float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

constexpr float kArrive = 1.2f; // metres from a spot that count as there

} // namespace

NpcCommand npcThink(const NpcSettings& s, NpcMemory& m, const NpcPercept& p) {
    NpcCommand c;
    const float now = p.now;

    // --- noticing
    if (p.seesPlayer) {
        if (fighting(m.state)) {
            m.notice = 1;
        } else {
            const float range = std::max(s.viewRange, 1.0f);
            // Distance stretches the time: with noticeTime 1, factor 1 and the player at half of
            // viewRange it takes 1.5 seconds, and a visibility of 0.5 doubles that to 3.
            const float time = s.noticeTime * (1 + s.noticeRangeFactor * std::min(p.playerDistance / range, 1.0f));
            m.notice = std::min(1.0f, m.notice + p.dt * std::max(p.visibility, 0.0f) / std::max(time, 1e-3f));
        }
    } else {
        // Fades at half a unit per second, so full notice lasts two seconds out of sight and a
        // brief loss costs little.
        m.notice = std::max(0.0f, m.notice - p.dt * 0.5f);
    }
    const bool seen = p.seesPlayer && m.notice >= 1;
    if (seen) {
        if (!fighting(m.state)) {
            c.alertOthers = true;
            enter(m, NpcState::Chase, now);
        }
        m.lastKnown = p.playerPosition;
        m.lastSeen = now;
        m.sightTime += p.dt;
    } else {
        m.sightTime = 0;
    }
    // A hit outranks sounds and alerts. During a fight it only records the time, which the cover
    // rule below reads.
    if (p.wasHit) {
        m.lastHit = now;
        if (!fighting(m.state)) {
            // Shot by someone it did not see: turn and go to where it came from.
            m.lastKnown = p.hitFrom;
            m.notice = std::max(m.notice, 0.5f);
            c.alertOthers = true;
            enter(m, NpcState::Investigate, now);
            m.stateSince = now;
        }
    } else if (!fighting(m.state) && (p.heardShot || p.alerted)) {
        m.lastKnown = p.heardShot ? p.heardAt : p.alertAt;
        enter(m, NpcState::Investigate, now);
        m.stateSince = now; // a new sound starts the look round again
    }

    // --- fighting
    const bool holds = s.keepDistance > 0;
    // The first rule that matches wins, so losing the player comes before melee, melee before
    // backing off, and backing off before ordinary cover.
    if (fighting(m.state)) {
        const bool lostSight = !seen;
        if (lostSight && now - m.lastSeen >= s.loseSightTime) {
            enter(m, NpcState::Search, now);
        } else if (seen && p.playerDistance <= s.meleeRange) {
            enter(m, NpcState::Attack, now);
        } else if (holds && seen && p.hasFallBack && p.playerDistance < s.keepDistance &&
                   (m.state != NpcState::Cover || m.arrivedAt >= 0)) {
            // Too close: back off to the farther spot (again, once there, if the player follows).
            m.cover = p.fallBackPoint;
            enter(m, NpcState::Cover, now);
            // If it was already in Cover, enter did nothing, so the arrival is cleared by hand for
            // the new spot.
            m.arrivedAt = -1;
        } else if (seen && m.state != NpcState::Cover && p.hasCover && p.playerDistance > s.meleeRange * 2 &&
                   (now - m.lastHit < s.coverAfterHit || p.magazineEmpty)) {
            m.cover = p.coverPoint;
            enter(m, NpcState::Cover, now);
        } else if (m.state == NpcState::Cover && seen && p.playerDistance <= s.meleeRange * 2) {
            enter(m, NpcState::Attack, now);
        } else if (m.state != NpcState::Cover) {
            // Cover is left only by the rules above. Between losing sight and loseSightTime, one
            // that does not hold its ground chases the last known position.
            enter(m, holds || (seen && p.playerDistance <= s.attackRange) ? NpcState::Attack : NpcState::Chase, now);
        }
    }

    // Aim tightens with unbroken sight: from 6 at the start to 2 at best, half the settle time
    // gives 4. One unseen frame starts it over.
    const float settle = std::clamp(m.sightTime / std::max(s.aimSettleTime, 1e-3f), 0.0f, 1.0f);
    c.aimError = s.aimErrorStart + (s.aimErrorMin - s.aimErrorStart) * settle;

    // Acts on the state chosen above in the same frame. A change made inside the switch shows in
    // the command only at the next call.
    switch (m.state) {
    case NpcState::Idle:
        if (p.waypointCount > 0) {
            enter(m, NpcState::Patrol, now);
        } else if (flatDistance(p.self, p.home) > kArrive) {
            c.move = true;
            c.moveTo = p.home;
        }
        break;
    case NpcState::Patrol:
        if (p.waypointCount == 0) {
            enter(m, NpcState::Idle, now);
            break;
        }
        if (flatDistance(p.self, p.waypoint) > kArrive) {
            c.move = true;
            c.moveTo = p.waypoint;
            m.arrivedAt = -1;
        } else {
            if (m.arrivedAt < 0) m.arrivedAt = now;
            if (now - m.arrivedAt >= s.patrolWait) {
                c.nextWaypoint = true;
                m.arrivedAt = -1;
            }
        }
        break;
    case NpcState::Investigate:
        c.look = true;
        c.lookAt = m.lastKnown;
        if (holds) {
            // One holding its ground only turns to look, as long as it would look round there.
            if (m.arrivedAt < 0) m.arrivedAt = now;
        } else if (flatDistance(p.self, m.lastKnown) > kArrive * 2) {
            // It turns first, then walks over; a hit makes it hurry.
            if (now - m.stateSince > 0.6f) {
                c.move = true;
                c.moveTo = m.lastKnown;
                c.run = now - m.lastHit < 5;
            }
        } else {
            if (m.arrivedAt < 0) m.arrivedAt = now;
            c.look = false;
        }
        // The first limit ends the visit even if the spot is never reached. With searchTime 8 it
        // gives up after 18 seconds, or once more than 4 have passed since arriving.
        if (now - m.stateSince > s.searchTime + 10) enter(m, p.waypointCount > 0 ? NpcState::Patrol : NpcState::Idle, now);
        else if (m.arrivedAt >= 0 && now - m.arrivedAt > s.searchTime * 0.5f)
            enter(m, p.waypointCount > 0 ? NpcState::Patrol : NpcState::Idle, now);
        break;
    case NpcState::Chase:
        c.move = true;
        c.moveTo = m.lastKnown;
        c.run = true;
        c.look = true;
        c.lookAt = m.lastKnown;
        // Fires on the run a little beyond attackRange: a range of 10 allows shots up to 13.
        c.fire = seen && !p.magazineEmpty && p.playerDistance <= s.attackRange * 1.3f;
        break;
    case NpcState::Attack:
        c.look = true;
        c.lookAt = m.lastKnown;
        // Within melee range it neither shoots nor reloads, even while waiting for the next blow.
        if (p.playerDistance <= s.meleeRange) {
            if (now - m.lastMelee >= s.meleeInterval) {
                c.melee = true;
                m.lastMelee = now;
            }
        } else if (p.magazineEmpty) {
            c.reload = true;
        } else {
            c.fire = seen;
        }
        break;
    case NpcState::Cover: {
        c.look = true;
        c.lookAt = m.lastKnown;
        if (flatDistance(p.self, m.cover) > kArrive) {
            c.move = true;
            c.moveTo = m.cover;
            c.run = true;
            c.fire = seen && !p.magazineEmpty;
            break;
        }
        if (m.arrivedAt < 0) m.arrivedAt = now;
        const float cycle = std::max(s.hideTime + s.peekTime, 1e-3f);
        // Hiding comes first in each cycle: with hideTime 2 and peekTime 1, 4.5 seconds after
        // arrival is phase 1.5, hidden, and 5.5 is phase 2.5, peeking.
        const float phase = std::fmod(now - m.arrivedAt, cycle);
        const bool hiding = phase < s.hideTime;
        c.crouch = hiding;
        if (p.magazineEmpty) {
            // An empty magazine overrides the cycle and keeps it down while it reloads.
            c.crouch = true;
            c.reload = true;
        } else {
            c.fire = !hiding && seen;
        }
        break;
    }
    case NpcState::Search:
        if (holds) {
            c.look = true;
            c.lookAt = m.lastKnown;
        } else if (flatDistance(p.self, m.lastKnown) > kArrive) {
            c.move = true;
            c.moveTo = m.lastKnown;
        } else if (m.arrivedAt < 0) {
            m.arrivedAt = now;
        }
        if (p.magazineEmpty) c.reload = true;
        if (now - m.stateSince >= s.searchTime) {
            // Without this, leftover notice would let the player be spotted sooner than noticeTime
            // asks.
            m.notice = 0;
            enter(m, p.waypointCount > 0 ? NpcState::Patrol : NpcState::Idle, now);
        }
        break;
    }
    return c;
}

} // namespace sf
