// The game's queries through physics::*: what they hit, where, and which layers they see.
#include <gtest/gtest.h>

#include "tests/platform/physics/scene/scene_physics_fixture.hpp"

namespace sf::test {
namespace {

// Picks which physics call a case goes through; the test's switch maps each value to one call.
enum class Query { Ray, Sphere, Line };

// One row of the table below. With hit set to nullptr the row expects a miss, and its distance and
// withBody are then not looked at.
struct QueryCase {
    const char* name;
    friend void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }
    Query query;
    Vec3 origin;
    std::uint32_t mask;
    const char* hit; // object name, or nullptr for no hit
    // How far the query travelled before the hit. For the sphere that is the path of its centre:
    // the wall's near face is at z = 4.5, so a sphere of radius 0.5 stops after 4.0.
    float distance;
    bool withBody;
};

class Queries : public ScenePhysicsTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(Queries, HitPointNormalDistanceAndLayers) {
    load("queries.json");
    const QueryCase& c = GetParam();
    RaycastHit hit;
    bool any = false;
    switch (c.query) {
    case Query::Ray: any = physics::raycast(engine, c.origin, kForward, 10, hit, c.mask); break;
    case Query::Sphere: any = physics::sphereCast(engine, c.origin, 0.5f, kForward, 10, hit, c.mask); break;
    case Query::Line: any = physics::linecast(engine, c.origin, c.origin + kForward * 10.0f, hit, c.mask); break;
    }
    // A mismatch ends the test here, so the lines below read hit only when the query reported one
    // and one was expected.
    ASSERT_EQ(any, c.hit != nullptr);
    if (!any) return;
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.gameObject()->name, c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // Origin plus distance lies on the struck face for the ray. For the sphere it is the centre,
    // half a metre short of the wall, so this sum would not give the surface. The rays look along
    // +Z, so a face that meets them has its normal at z = -1.
    if (c.query == Query::Ray) {
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    EXPECT_EQ(hit.rigidbody != nullptr, c.withBody);
    // The body in the hit has to be the one its collider belongs to, also when the collider sits
    // on a child object, as the Lid does.
    if (c.withBody) {
        EXPECT_EQ(hit.rigidbody, hit.collider->attachedRigidbody());
    }
}

// Leaves out layer 2, the Zone's. The ray that would stop at the Zone after 1.0 then goes on to
// the Glass at 2.9.
constexpr std::uint32_t kNotZone = ~layerBit(2);

// From the origin along +Z stand Zone at 1.0, Glass at 2.9 and Wall at 4.5, so each mask decides
// which of them comes first. The Lid's centre is at z = 2 with a half depth of 0.5, which gives
// its 1.5. The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    ScenePhysics, Queries,
    ::testing::Values(QueryCase{"TriggersAreHitByDefault", Query::Ray, {0, 0, 0}, kAllLayers, "Zone", 1.0f, false},
                      QueryCase{"MaskSkipsTheTriggerLayer", Query::Ray, {0, 0, 0}, kNotZone, "Glass", 2.9f, false},
                      QueryCase{"MaskOfOneLayer", Query::Ray, {0, 0, 0}, layerBit(0), "Wall", 4.5f, false},
                      QueryCase{"MaskOfAnEmptyLayer", Query::Ray, {0, 0, 0}, layerBit(5), nullptr, 0, false},
                      QueryCase{"SphereCentreTravel", Query::Sphere, {0, 0, 0}, layerBit(0), "Wall", 4.0f, false},
                      QueryCase{"Linecast", Query::Line, {0, 0, 0}, kNotZone, "Glass", 2.9f, false},
                      QueryCase{"BodyCollider", Query::Ray, {3, 0, 0}, kAllLayers, "CrateBody", 1.5f, true},
                      QueryCase{"ChildColliderOfABody", Query::Ray, {6, 1, 0}, kAllLayers, "Lid", 1.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenePhysicsTest, RaycastAllIsSortedByDistanceAndTriggersCanBeTurnedOff) {
    load("queries.json");
    std::vector<RaycastHit> hits;
    // Reads hits by reference, so the same lambda serves both queries. The second list is shorter,
    // which also shows that raycastAll replaces the old contents and does not append to them.
    auto names = [&] {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.gameObject()->name);
        return out;
    };
    physics::raycastAll(engine, {0, 0, 0}, kForward, 10, hits);
    EXPECT_EQ(names(), (std::vector<std::string>{"Zone", "Glass", "Wall"}));
    // The switch belongs to the world, not to a single query, and counts at once: no step runs
    // before the second query.
    physics.world().setQueriesHitTriggers(false);
    physics::raycastAll(engine, {0, 0, 0}, kForward, 10, hits);
    EXPECT_EQ(names(), (std::vector<std::string>{"Glass", "Wall"}));
}

TEST_F(ScenePhysicsTest, BoundsAreTheScaledWorldBox) {
    load("queries.json");
    // The lid: a 1 x 0.5 x 1 box on an object scaled 2 along x, at (6, 1, 2).
    const Bounds b = component<BoxCollider>("Crate/Lid").bounds();
    // Along x the half size is 1 * 2 / 2 = 1 around 6, giving 5 to 7. Along y there is no scaling:
    // 0.5 / 2 = 0.25 around 1, giving 0.75 to 1.25.
    EXPECT_NEAR(b.min.x, 5.0f, 0.05f);
    EXPECT_NEAR(b.max.x, 7.0f, 0.05f);
    EXPECT_NEAR(b.min.y, 0.75f, 0.05f);
    EXPECT_NEAR(b.max.y, 1.25f, 0.05f);
}

TEST_F(ScenePhysicsTest, AnObjectsNewLayerCountsFromTheNextStep) {
    load("queries.json");
    RaycastHit hit;
    object("Glass").layer = 7;
    frames(1); // the object's layer is picked up at the next step
    // The mask leaves out layers 2 and 7. Had the collider kept its old layer, the Glass at 2.9
    // would still be hit in front of the Wall.
    ASSERT_TRUE(physics::raycast(engine, {0, 0, 0}, kForward, 10, hit, kNotZone & ~layerBit(7)));
    EXPECT_EQ(hit.gameObject()->name, "Wall");
}

// A collider follows a change of its own transform or of any ancestor's from the next step,
// and one whose hierarchy did not change stays where it was.
struct MoveCase {
    const char* name;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // four objects as arguments.
    void (*move)(GameObject& root, GameObject& arm, GameObject& hand, GameObject& other);
};

class ColliderFollowsItsHierarchy : public ScenePhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ColliderFollowsItsHierarchy, HitAtTheNewPlaceAndNotAtTheOld) {
    GameObject* root = engine.createObject("Root");
    root->localPosition = {0, 0, 10};
    GameObject* arm = engine.createObject("Arm", root);
    GameObject* hand = engine.createObject("Hand", arm);
    hand->localPosition = {2, 0, 0};
    hand->addComponent<BoxCollider>();
    GameObject* other = engine.createObject("Other");
    other->localPosition = {-20, 0, 0};
    other->addComponent<BoxCollider>();
    // Lets the colliders enter the world at their first places, so that the change below is a move
    // and not part of their creation. The hand is then at (2, 0, 10).
    frames(2);
    const Vec3 before = hand->position();
    GetParam().move(*root, *arm, *hand, *other);
    const Vec3 after = hand->position();
    // Guards the cases themselves: with a smaller move, the ray at the old place could strike the
    // moved box. The quarter turn moves the hand least, from (2, 0) to 2 m along z from the arm,
    // about 2.83 m.
    ASSERT_GT(glm::distance(before, after), 2.0f);
    // The ray starts 5 m above the point and runs 10 m down, so it covers the point from both
    // sides.
    const auto hitFromAbove = [&](Vec3 at) -> std::string {
        RaycastHit hit;
        if (!physics::raycast(engine, at + Vec3(0, 5, 0), -kUp, 10, hit)) return "nothing";
        return hit.gameObject()->name;
    };
    frames(1);
    EXPECT_EQ(hitFromAbove(after), "Hand");
    EXPECT_EQ(hitFromAbove(before), "nothing");
    // The object that did not move has to be found where it was.
    EXPECT_EQ(hitFromAbove(other->position()), "Other");
    frames(3); // and it stays there
    EXPECT_EQ(hitFromAbove(after), "Hand");
}

// In the last case the false keeps the hand's local position, so it lands at (-18, 0, 0), 2 m
// beside its new parent.
INSTANTIATE_TEST_SUITE_P(
    ScenePhysics, ColliderFollowsItsHierarchy,
    ::testing::Values(
        MoveCase{"ItsOwnObjectMoves", [](GameObject&, GameObject&, GameObject& h, GameObject&) { h.localPosition.x = 6; }},
        MoveCase{"TheRootMoves", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.localPosition.x = 5; }},
        MoveCase{"TheMiddleTurns",
                 [](GameObject&, GameObject& a, GameObject&, GameObject&) { a.setLocalEulerAngles({0, 90, 0}); }},
        MoveCase{"TheRootGrows", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.localScale = Vec3(3); }},
        MoveCase{"ItMovesToAnotherParent",
                 [](GameObject&, GameObject&, GameObject& h, GameObject& o) { h.setParent(&o, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sf::test
