// The capsule mover on small layouts: standing, ledges, slopes and walls.
#include <gtest/gtest.h>

#include "platform/physics/character_mover.hpp"
#include "tests/platform/physics/physics_fixture.hpp"

namespace sf::test {
namespace {

// The mover's position is the capsule's centre, so the expected heights below add this to the
// surface height. It must stay half of the default settings.height, or those heights no longer
// match.
constexpr float kHalfHeight = 0.9f;  // default capsule: 1.8 m tall, 0.4 m radius

// The floor goes in after the mover is built, so the mover has to see colliders added to the world
// later, as the tests here also add them.
class CharacterMoverTest : public PhysicsTest {
protected:
    void SetUp() override { addFloor(); }

    // Walks with gravity-like downward push for `steps` moves of `perStep` each.
    std::uint32_t walk(CharacterState& state, glm::vec3 perStep, int steps) {
        std::uint32_t flags = 0;
        for (int i = 0; i < steps; ++i) {
            // Each move overwrites flags, so the caller gets the contacts of the last move only.
            // The 0.05 m downward push keeps the capsule pressed to the ground; grounded is
            // asserted after walks that rely on it.
            flags = mover.move(state, perStep + glm::vec3(0, -0.05f, 0), settings, kAllLayers);
        }
        return flags;
    }
    CharacterState standingAt(glm::vec3 feet) {
        CharacterState s;
        // Turns a height at the feet into a centre height that leaves the skin as a gap: feet at y
        // = 0 give 0.9 plus skinWidth.
        s.position = feet + glm::vec3(0, kHalfHeight + settings.skinWidth, 0);
        // Set by hand because no move has run yet that could find the ground.
        s.grounded = true;
        return s;
    }

    // The world belongs to the base class, so it exists before this member is built from it.
    CharacterMover mover{world};
    CharacterSettings settings;
};

TEST_F(CharacterMoverTest, FallsOntoTheGroundAndStands) {
    CharacterState state;
    state.position = {0, 3, 0};
    std::uint32_t flags = 0;
    // Forty moves of 0.2 m ask for 8 m, far more than the drop of about 2.1 m, so the last moves
    // press on the floor and flags holds a resting contact.
    for (int i = 0; i < 40; ++i) {
        flags = mover.move(state, {0, -0.2f, 0}, settings, kAllLayers);
    }
    EXPECT_TRUE(state.grounded);
    EXPECT_TRUE(flags & kCharacterHitBelow);
    EXPECT_FALSE(flags & kCharacterHitSides);
    EXPECT_NEAR(state.position.y, kHalfHeight + settings.skinWidth, 0.01f);
    expectNear(state.groundNormal, {0, 1, 0}, 1e-3f);

    // Jumping leaves the ground and stops under a ceiling 2.2 m up.
    world.addCollider(boxAt({0, 2.7f, 0}, {2, 0.5f, 2}));
    // The head starts at about 1.8 m, so a rise of 0.6 m would carry it to 2.4 m, past the
    // ceiling's underside at 2.7 - 0.5 = 2.2 m.
    flags = mover.move(state, {0, 0.6f, 0}, settings, kAllLayers);
    EXPECT_FALSE(state.grounded);
    EXPECT_TRUE(flags & kCharacterHitAbove);
    EXPECT_NEAR(state.position.y, 2.2f - kHalfHeight - settings.skinWidth, 0.02f);
    // A mask without the floor's and ceiling's layer lets it fall through.
    mover.move(state, {0, -2.0f, 0}, settings, ~layerBit(0));
    // The centre starts near 1.3 m, so an unblocked drop of 2 m ends near -0.7 m, below the
    // floor's top.
    EXPECT_LT(state.position.y, 0.0f);
}

TEST_F(CharacterMoverTest, StepsUpLowLedgesOnly) {
    struct Case {
        float ledge;
        bool climbs;
    };
    // The cases bracket the default step limit between 0.25 and 0.35 m; a default moved outside
    // that range needs a new table.
    const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.35f, false}, {0.45f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        // Centre and half height are both half the ledge, so the box stands on the floor with its
        // top at c.ledge. It spans z = 2 to 8.
        const ColliderId ledge = world.addCollider(boxAt({0, c.ledge * 0.5f, 5}, {2, c.ledge * 0.5f, 3}));
        CharacterState state = standingAt({0, 0, 0});
        // Forty moves of 0.1 m reach z = 4 if nothing blocks, well past the face at z = 2; a
        // blocked capsule stops with its centre one radius short.
        const std::uint32_t flags = walk(state, {0, 0, 0.1f}, 40);
        if (c.climbs) {
            EXPECT_GT(state.position.z, 2.5f) << c.ledge;
            EXPECT_NEAR(state.position.y, c.ledge + kHalfHeight + settings.skinWidth, 0.02f) << c.ledge;
            EXPECT_TRUE(state.grounded) << c.ledge;
        } else {
            EXPECT_NEAR(state.position.z, 2.0f - settings.radius, 0.05f) << c.ledge;
            EXPECT_TRUE(flags & kCharacterHitSides) << c.ledge;
        }
        // The cases share one world, so a ledge left behind would stand in the way of the next
        // one.
        world.remove(ledge);
    }
}

TEST_F(CharacterMoverTest, ClimbsGentleSlopesAndRefusesSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{25.0f, true}, {40.0f, true}, {55.0f, false}, {70.0f, false}};
    for (const Case& c : cases) {
        // A long ramp rising towards +Z whose foot is at z = 2.
        const float a = glm::radians(c.degrees);
        // The centre lies 5 m up the slope from the foot, matching the half length of 5. At 25
        // degrees that is about y = 2.11, z = 6.53.
        ColliderDesc ramp = boxAt({0, 5 * std::sin(a), 2 + 5 * std::cos(a)}, {2, 0.0f, 5});
        ramp.shape = BoxShape{{2, 0.01f, 5}};
        // A negative angle about +X lifts the +Z end; a positive one would sink it below the
        // floor.
        ramp.pose.rotation = glm::angleAxis(-a, glm::vec3(1, 0, 0));
        const ColliderId id = world.addCollider(ramp);
        CharacterState state = standingAt({0, 0, 0});
        walk(state, {0, 0, 0.1f}, 60);
        if (c.climbs) {
            EXPECT_GT(state.position.y, kHalfHeight + 1.0f) << c.degrees;
        } else {
            // The bound leaves room for a lift of one step height at the foot, which is still no
            // climb.
            EXPECT_LT(state.position.y, kHalfHeight + settings.stepHeight + 0.05f) << c.degrees;
            EXPECT_LT(state.position.z, 2.5f) << c.degrees;
        }
        world.remove(id);
    }
}

TEST_F(CharacterMoverTest, SlidesAlongAWall) {
    world.addCollider(boxAt({1.5f, 1, 0}, {0.5f, 1, 10}));  // wall face at x = 1
    CharacterState state = standingAt({0, 0, 0});
    // Thirty moves ask for 3 m on both axes; the wall may take only the x part.
    const std::uint32_t flags = walk(state, {0.1f, 0, 0.1f}, 30);
    EXPECT_TRUE(flags & kCharacterHitSides);
    EXPECT_NEAR(state.position.x, 1.0f - settings.radius - settings.skinWidth, 0.02f);
    EXPECT_NEAR(state.position.z, 3.0f, 0.05f) << "the push along the wall is kept";
    EXPECT_TRUE(state.grounded);
}

TEST_F(CharacterMoverTest, IsPushedOutOfASolidItStartsIn) {
    world.addCollider(boxAt({1.5f, 1, 0}, {0.5f, 1, 10}));  // wall face at x = 1
    CharacterState state = standingAt({0.7f, 0, 0});       // 0.1 m into the wall
    // The move asks for nothing sideways, so the change in x from 0.7 to about 0.6 comes only from
    // being pushed out of the wall.
    mover.move(state, {0, -0.05f, 0}, settings, kAllLayers);
    EXPECT_NEAR(state.position.x, 1.0f - settings.radius - settings.skinWidth, 0.02f);
    EXPECT_TRUE(state.grounded);
}

TEST_F(CharacterMoverTest, TriggersAndItsOwnColliderNeverBlock) {
    world.addCollider(boxAt({0, 1, 2}, {2, 1, 0.2f}, 0, true));
    CharacterState state = standingAt({0, 0, 0});
    ColliderDesc capsule;
    capsule.shape = CapsuleShape{settings.radius, settings.height};
    capsule.pose.position = state.position;
    // The body sits exactly where the mover starts, so the first move begins inside it; state.self
    // names the collider to leave out.
    state.self = world.colliderOf(world.addBody(capsule, kinematic()));
    walk(state, {0, 0, 0.1f}, 40);
    // The full 40 x 0.1 m is covered, through the trigger at z = 1.8 to 2.2.
    EXPECT_NEAR(state.position.z, 4.0f, 0.05f);
}

} // namespace
} // namespace sf::test
