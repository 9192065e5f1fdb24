// Trigger volumes: which pairs report, and enter/stay/leave exactly to the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/platform/physics/physics_fixture.hpp"

namespace sf::test {
namespace {

// The events of one step for one pair, as a letter: E(nter), S(tay), L(eave) or - (none).
char eventFor(const PhysicsWorld& world, ColliderId trigger, ColliderId other) {
    // Collects all matches and not just the first, so a pair reported twice in one step shows up
    // as a string of length 2.
    std::string seen;
    for (const TriggerEvent& e : world.triggerEvents()) {
        if (e.trigger == trigger && e.other == other) {
            // The enumerator's value indexes the letters, so this relies on the order enter = 0,
            // stay = 1, leave = 2. Reordering the enum would swap the letters without a compile
            // error.
            seen += "ESL"[static_cast<int>(e.kind)];
        }
    }
    EXPECT_LE(seen.size(), 1u) << "one event per pair and step";
    return seen.empty() ? '-' : seen[0];
}

class TriggerTest : public PhysicsTest {
protected:
    // A static trigger on layer 0 with half sizes of 1, so it reaches from -1 to 1 on each axis.
    void SetUp() override { zone = world.addCollider(boxAt({0, 0, 0}, {1, 1, 1}, 0, true)); }

    // Steps `count` times, calling `between(step)` before each, and returns what the pair reported.
    template <typename F>
    std::string run(ColliderId other, std::size_t count, F between) {
        // Gathers one letter per step. The world's event list describes the latest step, so it has
        // to be read after each step and before the next.
        std::string seen;
        for (std::size_t i = 0; i < count; ++i) {
            between(i);
            world.step();
            seen += eventFor(world, zone, other);
        }
        return seen;
    }

    ColliderId zone;
};

TEST_F(TriggerTest, KinematicColliderEntersStaysAndLeavesOnTheStep) {
    // With a half size of 0.25 the mover spans -1.25 to -0.75 at x = -1, which cuts the zone's
    // face at -1. At x = 2 it begins at 1.75, clear of the face at 1, and that step reports the
    // leave.
    const BodyId mover = world.addBody(boxAt({-3, 0, 0}, {0.25f, 0.25f, 0.25f}), kinematic());
    // x per step: -3, -2, -1 (overlapping), 0, 1 (overlapping), 2 (out), 3.
    const std::string seen = run(world.colliderOf(mover), 7, [&](std::size_t i) {
        world.setPose(world.colliderOf(mover), Pose{{-3.0f + static_cast<float>(i), 0, 0}});
    });
    EXPECT_EQ(seen, "--ESSL-");
}

TEST_F(TriggerTest, DynamicBodyFallingThroughReportsAndIsNotStopped) {
    BodyDesc falling;
    falling.allowSleep = false;
    // The ball's lowest point starts at 1.5 - 0.25 = 1.25, above the zone's top at 1, so the enter
    // has to come from falling into it.
    const BodyId ball = world.addBody(sphereAt({0, 1.5f, 0}, 0.25f), falling);
    bool entered = false, left = false;
    // Stops at the leave. The bound of 100 steps turns a ball that gets stuck into a failed check
    // and not an endless loop.
    for (int i = 0; i < 100 && !left; ++i) {
        world.step();
        const char e = eventFor(world, zone, world.colliderOf(ball));
        entered = entered || e == 'E';
        left = left || e == 'L';
    }
    EXPECT_TRUE(entered);
    EXPECT_TRUE(left);
    // The ball is clear of the zone's bottom at -1 once its centre is below -1 - 0.25 = -1.25.
    EXPECT_LT(world.pose(ball).position.y, -1.25f) << "a trigger does not hold the body up";
}

// All four others overlap the zone from the start, so a '-' comes from a filter and not from
// distance. The arrow is a trigger too, so that pair gives two events, one with each collider as
// the trigger.
TEST_F(TriggerTest, WhichPairsReport) {
    const ColliderId staticInside = world.addCollider(boxAt({0, 0, 0}, {0.2f, 0.2f, 0.2f}));
    const BodyId onOtherLayer = world.addBody(boxAt({0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, 5), kinematic());
    const BodyId ignored = world.addBody(boxAt({-0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}), kinematic());
    const BodyId arrow = world.addBody(boxAt({0, 0.5f, 0}, {0.05f, 0.05f, 0.3f}, 0, true), kinematic());
    world.setLayersCollide(0, 5, false);
    world.ignoreCollision(zone, world.colliderOf(ignored));
    world.step();
    EXPECT_EQ(eventFor(world, zone, staticInside), '-') << "static against static";
    EXPECT_EQ(eventFor(world, zone, world.colliderOf(onOtherLayer)), '-') << "layers that do not collide";
    EXPECT_EQ(eventFor(world, zone, world.colliderOf(ignored)), '-') << "ignored pair";
    EXPECT_EQ(eventFor(world, zone, world.colliderOf(arrow)), 'E') << "a trigger on a body";
    EXPECT_EQ(eventFor(world, world.colliderOf(arrow), zone), 'E') << "and the other way round";

    // Lifting a filter from a pair that already overlaps counts as an enter, though nothing has
    // moved.
    world.setLayersCollide(0, 5, true);
    world.ignoreCollision(zone, world.colliderOf(ignored), false);
    world.step();
    EXPECT_EQ(eventFor(world, zone, world.colliderOf(onOtherLayer)), 'E');
    EXPECT_EQ(eventFor(world, zone, world.colliderOf(ignored)), 'E');
}

TEST_F(TriggerTest, DisablingOrRemovingReportsLeave) {
    struct Case {
        const char* name;
        bool removeOther, disableOther, disableZone;
    };
    const Case cases[] = {
        {"other disabled", false, true, false},
        {"other removed", true, false, false},
        {"trigger disabled", false, false, true},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no overlap or disabled collider carries over from the one
        // before.
        PhysicsWorld w;
        const ColliderId z = w.addCollider(boxAt({0, 0, 0}, {1, 1, 1}, 0, true));
        const ColliderId o = w.colliderOf(w.addBody(boxAt({0, 0, 0}, {0.2f, 0.2f, 0.2f}), kinematic()));
        w.step();
        ASSERT_EQ(eventFor(w, z, o), 'E') << c.name;
        if (c.removeOther) w.remove(o);
        if (c.disableOther) w.setEnabled(o, false);
        if (c.disableZone) w.setEnabled(z, false);
        w.step();
        // The leave still carries the id of the removed or disabled collider, so a listener can
        // tell which one went.
        EXPECT_EQ(eventFor(w, z, o), 'L') << c.name;
        w.step();
        EXPECT_EQ(eventFor(w, z, o), '-') << c.name << ": reported once";
        // A removed collider cannot be switched on again. For the others the overlap starts anew,
        // with an enter and not a stay.
        if (!c.removeOther) {
            w.setEnabled(o, true);
            w.setEnabled(z, true);
            w.step();
            EXPECT_EQ(eventFor(w, z, o), 'E') << c.name << ": back in the world";
        }
    }
}

TEST_F(TriggerTest, SwitchingTriggerOnAroundABodyReportsEnter) {
    // Starts as a solid box with the body inside it, and a solid box gives no trigger events.
    const ColliderId gate = world.addCollider(boxAt({5, 0, 0}, {1, 1, 1}));
    const ColliderId body = world.colliderOf(world.addBody(boxAt({5, 0, 0}, {0.2f, 0.2f, 0.2f}), kinematic()));
    world.step();
    EXPECT_EQ(eventFor(world, gate, body), '-');
    // Changing the flag is enough: the body that was already inside enters on the next step.
    world.setTrigger(gate, true);
    world.step();
    EXPECT_EQ(eventFor(world, gate, body), 'E');
    world.step();
    EXPECT_EQ(eventFor(world, gate, body), 'S');
    // Going back to solid ends the overlap as a leave, even though the body is still in the same
    // place.
    world.setTrigger(gate, false);
    world.step();
    EXPECT_EQ(eventFor(world, gate, body), 'L');
    EXPECT_FALSE(world.isTrigger(gate));

    // A disabled trigger switched on reports when it is enabled.
    const ColliderId dormant = world.addCollider(boxAt({5, 0, 0}, {1, 1, 1}, 0, true));
    // Disabled before any step has run, so the world has not yet reported an overlap for it.
    world.setEnabled(dormant, false);
    world.step();
    EXPECT_EQ(eventFor(world, dormant, body), '-');
    world.setEnabled(dormant, true);
    world.step();
    EXPECT_EQ(eventFor(world, dormant, body), 'E');
}

TEST_F(TriggerTest, EventsAreOrderedAndRepeatable) {
    for (int i = 0; i < 3; ++i) {
        // Centres at 0, 0.3 and 0.6 with a half size of 0.1: all three are inside the zone and
        // clear of each other.
        world.addBody(boxAt({0.3f * static_cast<float>(i), 0, 0}, {0.1f, 0.1f, 0.1f}), kinematic());
    }
    world.step();
    // A copy, because the next step changes the world's own list.
    const std::vector<TriggerEvent> first = world.triggerEvents();
    ASSERT_EQ(first.size(), 3u);
    // The zone is the only trigger here, so the id of the other collider alone decides the order.
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end(),
                               [](const TriggerEvent& a, const TriggerEvent& b) { return a.other < b.other; }));
    world.step();
    ASSERT_EQ(world.triggerEvents().size(), 3u);
    for (const TriggerEvent& e : world.triggerEvents()) {
        EXPECT_EQ(e.kind, TriggerEventKind::Stay);
    }
}

} // namespace
} // namespace sf::test
