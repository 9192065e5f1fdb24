// The enemy's mind as a pure step: each case feeds the same perception for a while and
// checks the state it ends in and what it asks to do.
#include <gtest/gtest.h>

#include "platform/kit/npc_brain.hpp"

using namespace sf;

namespace {

struct Mind {
    NpcSettings settings;
    NpcMemory memory;
    float now = 0;
    bool struck = false; // a blow was asked for during the last feed
    // Steps at 60 Hz for `seconds` with `p` (its clock filled in); returns the last command.
    NpcCommand feed(NpcPercept p, float seconds) {
        NpcCommand c;
        struck = false;
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) {
            now += 1 / 60.f;
            p.now = now;
            p.dt = 1 / 60.f;
            c = npcThink(settings, memory, p);
            struck |= c.melee;
            if (i + 1 < n) p.heardShot = p.wasHit = p.alerted = false; // events last one frame
        }
        return c;
    }
};

NpcPercept seeing(float distance) {
    NpcPercept p;
    p.seesPlayer = true;
    p.playerPosition = {0, 0, distance};
    p.playerDistance = distance;
    return p;
}

TEST(NpcBrain, NoticingTakesLongerFarAwayAndCrouchedAndCallsTheAllies) {
    struct Case {
        const char* what;
        float distance, visibility, seconds;
        NpcState after;
    };
    const Case cases[] = {
        // 0.5 s x (1 + 3 x distance / 30 m), twice that crouched
        {"at 3 m, 0.7 s", 3, 1, 0.7f, NpcState::Attack}, // within attack range: stands and shoots
        {"at 3 m, 0.5 s", 3, 1, 0.5f, NpcState::Idle},
        {"at 27 m, 0.7 s", 27, 1, 0.7f, NpcState::Idle},
        {"at 27 m, 2 s", 27, 1, 2.0f, NpcState::Chase},  // beyond attack range: runs closer
        {"at 3 m crouched, 0.7 s", 3, 0.5f, 0.7f, NpcState::Idle},
        {"at 3 m crouched, 1.4 s", 3, 0.5f, 1.4f, NpcState::Attack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mind r;
        NpcPercept p = seeing(c.distance);
        p.visibility = c.visibility;
        bool called = false;
        for (int i = 0, n = static_cast<int>(c.seconds * 60 + 0.5f); i < n; ++i) called |= r.feed(p, 1 / 60.f).alertOthers;
        EXPECT_EQ(r.memory.state, c.after) << npcStateName(r.memory.state);
        EXPECT_EQ(called, c.after != NpcState::Idle);
    }
}

TEST(NpcBrain, WhatItDoesInEachSituation) {
    struct Case {
        const char* what;
        NpcPercept percept;
        float seconds;
        NpcState state;
        bool move, fire, reload, melee, look;
    };
    NpcPercept shot;
    shot.heardShot = true;
    shot.heardAt = {10, 0, 0};
    NpcPercept hit;
    hit.wasHit = true;
    hit.hitFrom = {-8, 0, 0};
    NpcPercept empty = seeing(10);
    empty.magazineEmpty = true;
    NpcPercept patrol;
    patrol.waypointCount = 2;
    patrol.waypoint = {0, 0, 12};
    const Case cases[] = {
        {"a guard with nothing around stands", NpcPercept{}, 1, NpcState::Idle, false, false, false, false, false},
        {"a patroller walks to its waypoint", patrol, 1, NpcState::Patrol, true, false, false, false, false},
        {"a heard shot: turns toward it, then walks there", shot, 1, NpcState::Investigate, true, false, false, false, true},
        {"a hit from someone unseen: turns to the shooter", hit, 0.3f, NpcState::Investigate, false, false, false, false, true},
        {"the player in sight at 10 m: shoots", seeing(10), 1.5f, NpcState::Attack, false, true, false, false, true},
        {"the magazine is empty: reloads", empty, 1.5f, NpcState::Attack, false, false, true, false, true},
        {"the player at arm's length: strikes", seeing(1.2f), 0.7f, NpcState::Attack, false, false, false, true, true},
        {"the player far off: runs after them, firing", seeing(28), 2.5f, NpcState::Chase, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mind r;
        const NpcCommand cmd = r.feed(c.percept, c.seconds);
        EXPECT_EQ(r.memory.state, c.state) << npcStateName(r.memory.state);
        EXPECT_EQ(cmd.move, c.move);
        EXPECT_EQ(cmd.fire, c.fire);
        EXPECT_EQ(cmd.reload, c.reload);
        EXPECT_EQ(r.struck, c.melee);
        EXPECT_EQ(cmd.look, c.look);
    }
}

TEST(NpcBrain, AimSettlesWhileThePlayerStaysInSight) {
    Mind r;
    r.feed(seeing(10), 1.0f); // noticed after 1 s at 10 m
    const float first = r.feed(seeing(10), 1 / 60.f).aimError;
    const float later = r.feed(seeing(10), 3).aimError;
    EXPECT_GT(first, 5);
    EXPECT_NEAR(later, r.settings.aimErrorMin, 1e-3);
    r.feed(NpcPercept{}, 0.5f); // out of sight for a moment: the aim starts again
    EXPECT_GT(r.feed(seeing(10), 1 / 60.f).aimError, 5);
}

TEST(NpcBrain, LosingThePlayerItSearchesThenGivesUp) {
    Mind r;
    r.feed(seeing(10), 1.5f);
    ASSERT_EQ(r.memory.state, NpcState::Attack);
    NpcPercept gone;
    NpcCommand c = r.feed(gone, 2);
    EXPECT_EQ(r.memory.state, NpcState::Chase); // to where it last saw them
    EXPECT_TRUE(c.move);
    EXPECT_EQ(c.moveTo, Vec3(0, 0, 10));
    r.feed(gone, 1.5f);
    EXPECT_EQ(r.memory.state, NpcState::Search);
    r.feed(gone, r.settings.searchTime);
    EXPECT_EQ(r.memory.state, NpcState::Idle);
    EXPECT_EQ(r.memory.notice, 0);
}

TEST(NpcBrain, HitWhileFightingItTakesCoverAndPeeksOut) {
    Mind r;
    r.feed(seeing(12), 1.5f);
    NpcPercept p = seeing(12);
    p.wasHit = true;
    p.hasCover = true;
    p.coverPoint = {4, 0, 0};
    NpcCommand c = r.feed(p, 1 / 60.f);
    EXPECT_EQ(r.memory.state, NpcState::Cover);
    EXPECT_TRUE(c.move && c.run);
    p.wasHit = false;
    p.hasCover = false;
    p.self = {4, 0, 0}; // arrived
    c = r.feed(p, 0.5f);
    EXPECT_TRUE(c.crouch);
    EXPECT_FALSE(c.fire);
    c = r.feed(p, 1.5f);
    EXPECT_FALSE(c.crouch);
    EXPECT_TRUE(c.fire);
}

} // namespace

namespace {

// One that keeps its distance: it shoots from its post however far off the player is, only
// looks toward what it hears or loses, and backs off when the player comes too near.
TEST(NpcBrain, AMarksmanHoldsItsGroundAndFallsBackWhenThePlayerCloses) {
    struct Case {
        const char* what;
        float distance;    // the player in sight this far off for 2.5 s, then...
        bool seenAfter;    // ...still in sight (or gone) for 2 s more
        bool fallBack;     // a farther spot is offered
        NpcState state;
        bool move, fire;
    };
    const Case cases[] = {
        {"far beyond its attack range: shoots from where it stands", 60, true, false, NpcState::Attack, false, true},
        {"gone from sight: stays and watches the place", 60, false, false, NpcState::Attack, false, false},
        {"too near, a spot farther off: runs there, firing", 15, true, true, NpcState::Cover, true, true},
        {"too near, nowhere to go: stands and shoots", 15, true, false, NpcState::Attack, false, true},
        {"near but not too near: stands and shoots", 30, true, true, NpcState::Attack, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mind r;
        r.settings.keepDistance = 25;
        r.settings.attackRange = 22;
        NpcPercept p = seeing(c.distance);
        p.hasFallBack = c.fallBack;
        p.fallBackPoint = {0, 0, -10};
        r.feed(p, 2.5f);
        if (!c.seenAfter) p = NpcPercept{};
        const NpcCommand cmd = r.feed(p, 2);
        EXPECT_EQ(r.memory.state, c.state) << npcStateName(r.memory.state);
        EXPECT_EQ(cmd.move, c.move);
        EXPECT_EQ(cmd.fire, c.fire);
        if (c.move) {
            EXPECT_EQ(cmd.moveTo, Vec3(0, 0, -10));
        }
    }
}

TEST(NpcBrain, AMarksmanLooksTowardAShotInsteadOfWalkingThere) {
    Mind r;
    r.settings.keepDistance = 25;
    NpcPercept shot;
    shot.heardShot = true;
    shot.heardAt = {10, 0, 0};
    const NpcCommand c = r.feed(shot, 2);
    EXPECT_EQ(r.memory.state, NpcState::Investigate);
    EXPECT_TRUE(c.look);
    EXPECT_EQ(c.lookAt, Vec3(10, 0, 0));
    EXPECT_FALSE(c.move);
    // Long after, it has not gone looking either: back at its post.
    r.feed(NpcPercept{}, r.settings.searchTime);
    EXPECT_EQ(r.memory.state, NpcState::Idle);
}

} // namespace
