// What the weapons throw into the world: shells that leave the port, fall and go back to the
// pool; arrows that fly, fall, stick and ride along, and damage by layer; grenades whose blast
// hurts by distance and pushes the bodies within its radius and none beyond.
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/scene_builder.hpp"
#include "platform/kit/arrow_projectile.hpp"
#include "platform/kit/breakable_prop.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/hit_rules.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/shell_casing.hpp"
#include "shots_fixture.hpp"

using namespace sf;
using namespace sf::test;

namespace {

// Throws shells, arrows and grenades into the small world of the Shots fixture and reads back
// positions, velocities and hit points. A test spawns from the pool, sets the fields a weapon
// would set, then steps the engine in frames of 0.02 s, so a wait of 0.2 s is ten steps. The
// fields go in before the steps that use them. The checks of falloff and prefab files need no
// engine: they stand on a bare component and on JSON.
const Quat kNoTurn{1, 0, 0, 0};

// A weapon whose shells last `lifetime` seconds.
class ShortShellWeapon : public KitWeapon {
public:
    int lifetime = 1;
    bool isOwned() const override { return true; }
    // Takes the place of the casing's own shellDuration when the casing has a weapon. The test
    // sets that one to 2 s, so 1 s here tells the two sources apart.
    int shellLifetime() const override { return lifetime; }
};

// ---------------------------------------------------------------- shells

struct ShellCase {
    const char* what;
    bool fromWeapon;  // the weapon's shell lifetime (1 s) instead of the shell's own (2 s)
    double lifetime;
};

class Shells : public Shots, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(Shells, AShellLeavesThePortFallsClinksAndIsRecycledAfterItsLifetime) {
    const ShellCase& c = GetParam();
    ShortShellWeapon weapon;
    AudioClip* clink = clip("clink");
    // The weapons hang under a scaled root, as in the player's view.
    GameObject* gun = engine.createObject("Gun");
    gun->setPosition({0, 1.5f, 0});
    gun->localScale = Vec3{0.55f};

    // As the weapon throws it: from the port, under the weapon at the weapon's scale, with an
    // impulse, then Initialize.
    GameObject* shell = pool->Spawn(kShell, gun->position(), gun->rotation());
    shell->setParent(gun);
    // Local scale is relative to the parent, so 1 here leaves the shell at the gun's 0.55 in the
    // world. It comes after setParent, so it holds whatever reparenting did to the scale.
    shell->localScale = Vec3{1};
    shell->getComponent<Rigidbody>()->addForce(Vec3{1, 0.75f, 0.1f} * 0.02f, ForceMode::Impulse);
    auto* casing = shell->getComponent<ShellCasing>();
    casing->shellDuration = 2;
    casing->landSound = clink;
    casing->weapon = c.fromWeapon ? &weapon : nullptr;
    casing->Initialize();
    auto* source = shell->getComponent<AudioSource>();

    frames(1);
    EXPECT_EQ(shell->parent(), &pool->home()) << "rides with the weapon for one step only";
    seconds(0.2);
    EXPECT_GT(shell->position().x, 0.15f) << "thrown out sideways";
    EXPECT_EQ(source->lastOneShot, nullptr) << "no clink in the air";
    seconds(0.6);
    EXPECT_LT(shell->position().y, 0.1f) << "on the ground";
    EXPECT_EQ(source->lastOneShot, clink);
    const Vec3 resting = shell->position();

    // The clock stands at 0.82 s (0.02 + 0.2 + 0.6). For a lifetime of 1 s this wait leads to a
    // check at 0.92 s and the next to one at 1.12 s; for 2 s they fall at 1.92 and 2.12 s. Each
    // pair brackets the end of the lifetime.
    seconds(c.lifetime - 0.9);
    EXPECT_TRUE(pool->isActive(shell));
    EXPECT_NEAR(shell->position().x, resting.x, 0.05f);
    seconds(0.2);
    EXPECT_FALSE(pool->isActive(shell));
    // A recycled shell is moved far below the level, so one merely switched off where it lay would
    // fail here.
    EXPECT_LT(shell->position().y, -500);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, Shells,
                         ::testing::Values(ShellCase{"own", false, 2.0}, ShellCase{"weapons", true, 1.0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Shots, AShellFromARunningPlayerMovesOnWithThePlayer) {
    GameObject* runner = engine.createObject("Runner");
    runner->setPosition({-10, 5, 0});
    auto* body = runner->addComponent<Rigidbody>();
    runner->addComponent<BoxCollider>();
    body->setUseGravity(false);
    frames(1);
    body->setVelocity({6, 0, 0});
    GameObject* still = pool->Spawn(kShell, {0, 1.5f, -2}, kNoTurn);
    GameObject* carried = pool->Spawn(kShell, {0, 1.5f, 2}, kNoTurn);
    for (GameObject* s : {still, carried}) {
        auto* casing = s->getComponent<ShellCasing>();
        casing->playerObj = runner;
        // Both shells know the player object but only one gets its body, so the body is what
        // passes the speed on.
        casing->playerRigidbody = s == carried ? body : nullptr;
        casing->Initialize();
    }
    seconds(0.2);
    EXPECT_NEAR(still->position().x, 0, 0.05f);
    // 6 m/s for ten steps of 0.02 s is 1.2 m. The tolerance is less than the 0.12 m of a single
    // step, so the speed must be there from the first step.
    EXPECT_NEAR(carried->position().x, 6 * 0.2f, 0.1f);
}

// ---------------------------------------------------------------- arrows

class Arrows : public Shots {
protected:
    // Launches an arrow as the bow does: spawn, Initialize, the launch members, the impulse.
    ArrowProjectile* loose(Vec3 from, Vec3 direction, float impulse, float visibleDelay = 0) {
        GameObject* o = pool->Spawn(kArrow, from, lookRotation(direction));
        auto* arrow = o->getComponent<ArrowProjectile>();
        arrow->Initialize();
        arrow->visibleDelay = visibleDelay;
        // Callers pass a unit direction, since its length would scale the impulse. An impulse of 3
        // gives the 30 m/s of the wall test, so the arrow weighs 0.1 kg.
        o->getComponent<Rigidbody>()->addForce(direction * impulse, ForceMode::Impulse);
        return arrow;
    }
};

TEST_F(Arrows, AnArrowFliesFallsAndSticksInTheWall) {
    ArrowProjectile* arrow = loose({0, 1.5f, 0}, {0, 0, 1}, 3, 0.1f); // 30 m/s
    GameObject& o = arrow->gameObject();
    EXPECT_FALSE(shown(o)) << "hidden until its delay is over";
    seconds(0.12);
    EXPECT_TRUE(shown(o));
    EXPECT_TRUE(arrow->flying());
    EXPECT_LT(o.forward().y, -0.01f) << "the nose follows the fall";
    seconds(0.5);
    ASSERT_TRUE(arrow->stuck());
    EXPECT_EQ(arrow->stuckIn(), object("Wall").getComponent<Collider>());
    const Vec3 tip = arrow->tip();
    EXPECT_NEAR(tip.z, 9.75f + arrow->penetration, 0.02f) << "the tip a little way into the face";
    // In the third of a second to the wall, earth gravity takes the arrow down about half a metre,
    // to roughly 1 m; this bound and the next bracket that.
    EXPECT_LT(tip.y, 1.5f - 0.3f) << "it fell on the way";
    EXPECT_GT(tip.y, 0.5f);
    // Kinematic, so gravity no longer moves it; a trigger, so its box no longer pushes other
    // bodies.
    EXPECT_TRUE(arrow->body()->isKinematic());
    EXPECT_TRUE(arrow->box()->isTrigger());
    seconds(2);
    expectNear(arrow->tip(), tip, 1e-4f);
}

TEST_F(Arrows, AnArrowInACrateRidesAlongAndPushesIt) {
    ArrowProjectile* arrow = loose({3, 0.5f, -4}, {0, 0, 1}, 3);
    seconds(0.3);
    ASSERT_TRUE(arrow->stuck());
    GameObject& crate = object("Crate");
    EXPECT_EQ(arrow->gameObject().parent(), &crate);
    EXPECT_GT(crate.getComponent<Rigidbody>()->velocity().z, 0.5f) << "the hit pushed it";
    // The tip in the crate's own space: this must stay the same while the crate slides, though the
    // tip's world position changes.
    const Vec3 offset = crate.inverseTransformPoint(arrow->tip());
    crate.getComponent<Rigidbody>()->addForce({4, 0, 0}, ForceMode::Impulse);
    seconds(0.6);
    EXPECT_GT(crate.position().x, 3.5f);
    expectNear(crate.inverseTransformPoint(arrow->tip()), offset, 1e-3f);
}

TEST_F(Arrows, ABowWithoutForceOfItsOwnStillPushesWhatItsArrowStrikes) {
    // The bow's speed factor is its force times the draw over its force: 0 / 0 for a bow
    // whose force is 0, and the crate must neither take that nor go wild.
    ArrowProjectile* arrow = loose({3, 0.5f, -4}, {0, 0, 1}, 3);
    arrow->velFactor = std::nanf("");
    seconds(0.3);
    ASSERT_TRUE(arrow->stuck());
    const Vec3 v = object("Crate").getComponent<Rigidbody>()->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    // The same bound as for an ordinary bow: dropping the push altogether would pass the finite
    // check but fail here.
    EXPECT_GT(v.z, 0.5f);
    seconds(0.5);
    EXPECT_TRUE(std::isfinite(object("Crate").position().z));
}

TEST_F(Arrows, AnArrowDamagesWhatItStrikesWithItsDrawBonus) {
    ArrowProjectile* arrow = loose({-3, 1.5f, 3}, {0, 0, 1}, 3);
    arrow->damageAddAmt = 25;
    auto* board = object("Board").getComponent<BreakableProp>();
    const float before = board->hitPoints;
    seconds(0.3);
    ASSERT_TRUE(arrow->stuck());
    EXPECT_FLOAT_EQ(before - board->hitPoints, arrow->damage + 25);
}

TEST_F(Arrows, AStuckArrowGoesBackToThePoolAfterItsTime) {
    ArrowProjectile* arrow = loose({0, 1.5f, 0}, {0, 0, 1}, 3);
    arrow->stuckLifetime = 1;
    seconds(0.5); // it strikes the wall after about 0.33 s
    ASSERT_TRUE(arrow->stuck());
    // Stuck at about 0.33 s, the arrow is due back at about 1.33 s. The checks fall at 0.9 s and
    // 1.7 s, one on either side.
    seconds(0.4);
    EXPECT_TRUE(pool->isActive(&arrow->gameObject()));
    seconds(0.8);
    EXPECT_FALSE(pool->isActive(&arrow->gameObject()));
    // Reused: a new launch flies again, dynamic and free.
    ArrowProjectile* again = loose({0, 1.5f, 0}, {0, 0, 1}, 3);
    frames(2);
    // The reused arrow must have lost its stuck state: a body left kinematic would ignore the
    // launch impulse.
    EXPECT_TRUE(again->flying());
    EXPECT_FALSE(again->body()->isKinematic());
}

struct LayerCase {
    int layer;
    bool damaged;
};

class LayerRules : public Shots, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerRules, APropTakesAHitOnTheLayersThatCarryProps) {
    GameObject& board = object("Board");
    board.layer = GetParam().layer;
    auto* prop = board.getComponent<BreakableProp>();
    LayerHit hit;
    hit.amount = 30;
    EXPECT_EQ(applyDamageByLayer(board, hit), GetParam().damaged);
    // 30 off a full 1000 leaves 970; a refused hit must both return false and leave the points
    // alone.
    EXPECT_FLOAT_EQ(prop->hitPoints, GetParam().damaged ? 970.0f : 1000.0f);
}

// The test names are made from the layer numbers and GoogleTest wants them unique, so kNpcLayer
// must differ from 0, 1 and 5.
INSTANTIATE_TEST_SUITE_P(Layers, LayerRules,
                         ::testing::Values(LayerCase{0, true}, LayerCase{1, true}, LayerCase{5, false},
                                           LayerCase{kNpcLayer, false}),
                         [](const auto& info) { return "layer" + std::to_string(info.param.layer); });

// ---------------------------------------------------------------- grenades

class Grenades : public Shots {
protected:
    // A grenade held still at the blast point, its fuse set as the weapon sets it.
    GrenadeProjectile* primed(float fuse) {
        GameObject* o = pool->Spawn(kGrenade, object("Blast").position(), kNoTurn);
        // Kinematic, so it neither falls nor rolls while the fuse burns, and distances measured
        // from the blast point stay true.
        o->getComponent<Rigidbody>()->setKinematic(true);
        auto* g = o->getComponent<GrenadeProjectile>();
        g->fuseTimeAmt = fuse;
        g->explosionPoolIndex = kPuff;
        return g;
    }
    float distanceTo(const DamageReceiver& r) { return glm::length(r.damageCentre() - object("Blast").position()); }
};

TEST_F(Grenades, TheFuseRunsFromTheThrowAndTheBlastLeavesItsEffect) {
    GrenadeProjectile* g = primed(1.2f);
    seconds(1.1);
    EXPECT_TRUE(g->armed());
    EXPECT_EQ(pool->activeCount(kPuff), 0);
    seconds(0.2);
    EXPECT_FALSE(g->armed());
    EXPECT_FALSE(pool->isActive(&g->gameObject())) << "back in the pool";
    EXPECT_EQ(pool->activeCount(kPuff), 1) << "the explosion effect";
}

TEST_F(Grenades, TheBlastHurtsByDistanceUpToItsRadiusAndNotBeyond) {
    GrenadeProjectile* g = primed(0.1f);
    g->damage = 500;
    g->radius = 7;
    // Props and the player are different types, so each entry keeps a receiver for the distance, a
    // pointer to the live hit points and a copy of their value before the blast.
    struct Target {
        const char* path;
        DamageReceiver* receiver;
        float* hitPoints;
        float before;
    };
    auto* player = object("Player").getComponent<PlayerCharacter>();
    std::vector<Target> targets;
    for (const char* path : {"Blast/Near", "Blast/Mid", "Blast/Far"}) {
        auto* p = object(path).getComponent<BreakableProp>();
        targets.push_back({path, p, &p->hitPoints, p->hitPoints});
    }
    targets.push_back({"Player", player, &player->hitPoints, player->hitPoints});
    seconds(0.2);
    for (const Target& t : targets) {
        SCOPED_TRACE(t.path);
        const float d = distanceTo(*t.receiver);
        // Linear from full damage at the centre to nothing at 7 m: at 3.5 m it is 500 * (1 - 0.5)
        // = 250. Past the edge the formula would go negative, hence the 0.
        const float expected = d < 7 ? 500 * (1 - d / 7) : 0;
        EXPECT_NEAR(t.before - *t.hitPoints, expected, 0.01f) << "at " << d << " m";
    }
    EXPECT_GT(targets[0].before - *targets[0].hitPoints, targets[1].before - *targets[1].hitPoints);
    EXPECT_LT(player->hitPoints, 1000) << "the thrower is hurt too";
}

TEST_F(Grenades, TheBlastPushesLooseBodiesWithinItsRadiusOnly) {
    GrenadeProjectile* g = primed(0.1f);
    g->radius = 7;
    g->force = 10;
    Rigidbody* nearBody = object("Blast/LooseNear").getComponent<Rigidbody>();
    Rigidbody* farBody = object("Blast/LooseFar").getComponent<Rigidbody>();
    const Vec3 nearStart = nearBody->gameObject().position(), farStart = farBody->gameObject().position();
    // Six steps, just past the 0.1 s fuse, so the velocities are read before gravity and friction
    // have changed them much.
    seconds(0.12);
    // The near box's closest face is 2.5 m from the centre: it flies off away from the blast.
    EXPECT_LT(nearBody->velocity().x, -3.0f);
    EXPECT_GT(nearBody->velocity().y, 0.5f);
    seconds(0.3);
    EXPECT_LT(nearBody->gameObject().position().x, nearStart.x - 0.5f);
    expectNear(farBody->gameObject().position(), farStart, 1e-3f);
    expectNear(farBody->velocity(), {0, 0, 0}, 1e-3f);
}

TEST(GrenadeFalloff, FullAtTheCentreNothingAtTheEdge) {
    GrenadeProjectile g;
    g.radius = 10;
    // With radius 10 the share is 1 - distance / 10: 2.5 gives 0.75 and 9.99 gives 0.001. At 14 it
    // would be -0.4 but is held at 0.
    const std::pair<float, float> cases[] = {{0, 1}, {2.5f, 0.75f}, {5, 0.5f}, {9.99f, 0.001f}, {10, 0}, {14, 0}};
    for (auto [distance, share] : cases) EXPECT_NEAR(g.falloff(distance), share, 1e-4f) << distance;
}

// The store's three grenades, as the level's pool makes them.
TEST(StoreGrenades, ThePoolPrefabsCarryTheStoresFigures) {
    const struct {
        const char* prefab;
        float damage, radius, force;
    } grenades[] = {{"grenade1", 500, 7, 10}, {"grenade2", 700, 10, 15}, {"grenade3", 100, 15, 20}};
    for (const auto& g : grenades) {
        SCOPED_TRACE(g.prefab);
        const nlohmann::json spec =
            readJsonFile(std::string(SF_SOURCE_DIR) + "/content/prefabs/pool/" + g.prefab + ".json");
        // Points into spec, so it holds only within this pass of the loop. It stays null when no
        // component matches, and the assertion then ends the whole test, leaving later prefabs
        // unchecked.
        const nlohmann::json* grenade = nullptr;
        for (const auto& c : spec["components"])
            if (c["type"] == "GrenadeProjectile") grenade = &c;
        ASSERT_NE(grenade, nullptr);
        EXPECT_EQ((*grenade)["damage"].get<float>(), g.damage);
        EXPECT_EQ((*grenade)["radius"].get<float>(), g.radius);
        EXPECT_EQ((*grenade)["force"].get<float>(), g.force);
    }
}

} // namespace
