// The shared pool and the impact effects: objects made once and reused without allocating,
// marks on the surface along its normal and taken back oldest first, impacts and tracers that
// recycle themselves.
#include "platform/core/log.hpp"
#include "tests/support/allocation_counter.hpp"
#include "shots_fixture.hpp"

using namespace sf;
using namespace sf::test;
using sf::test::counterCounts;

namespace {

const Quat kNoTurn{1, 0, 0, 0};

// Four spawns in a row empty the pool, and recycling them in the same order fixes the turn in
// which the loop below expects them back. The array keeps the addresses, so a new object passed
// off as a reused one would be noticed.
TEST_F(Shots, TheLevelsObjectsAreMadeOnceParkedOutOfSightAndReusedWithoutAllocating) {
    ASSERT_EQ(pool->size(kShell), 4);
    GameObject* first[4];
    for (int i = 0; i < 4; ++i) first[i] = pool->Spawn(kShell, {0, 1, float(i)}, kNoTurn);
    for (GameObject* o : first) pool->Recycle(o);
    for (GameObject* o : first) {
        EXPECT_LT(o->position().y, -500) << "parked below the level";
        EXPECT_FALSE(shown(*o));
    }
    frames(2);

    // A difference of zero below means something only if the counter is live, so the test stops
    // here when it is not.
    ASSERT_TRUE(counterCounts());
    const size_t objects = engine.scene().objectCount();
    // Each object goes back before the next spawn, so at most one is out at a time. Even so, spawn
    // i must give first[i], not the object parked a moment ago: the pool has to hand out its
    // parked objects in rotation.
    for (int round = 0; round < 5; ++round)
        for (int i = 0; i < 4; ++i) {
            const long before = allocations.load();
            // A yaw of 90 degrees turns the forward axis from +Z to +X, which is what the check on
            // forward() below expects.
            GameObject* o = pool->Spawn(kShell, {1, 2, float(i)}, quatFromEuler({0, 90, 0}));
            // The counter is read again before any expectation runs, so only the spawn lies
            // between the two readings.
            const long spent = allocations.load() - before;
            EXPECT_EQ(spent, 0) << "spawn " << round << "." << i;
            ASSERT_EQ(o, first[i]) << "the same four objects, in turn";
            expectNear(o->position(), {1, 2, float(i)}, 1e-5f);
            expectNear(o->forward(), {1, 0, 0}, 1e-5f);
            EXPECT_TRUE(shown(*o));
            const long beforeRecycle = allocations.load();
            pool->Recycle(o);
            EXPECT_EQ(allocations.load() - beforeRecycle, 0);
        }
    // The count was taken once the pool was filled, so twenty more spawns and recycles must
    // neither add an object to the scene nor remove one.
    EXPECT_EQ(engine.scene().objectCount(), objects);
    // An index past the last pool and a negative one both have to give null, not a read outside
    // the pools.
    EXPECT_EQ(pool->Spawn(99, {0, 0, 0}, kNoTurn), nullptr);
    EXPECT_EQ(pool->Spawn(-1, {0, 0, 0}, kNoTurn), nullptr);
}

TEST_F(Shots, AParkedBodyLiesStillAndASpawnedOneFallsAgain) {
    GameObject* shell = pool->Spawn(kShell, {0, 3, 0}, kNoTurn);
    seconds(0.3);
    EXPECT_LT(shell->position().y, 3 - 0.3f) << "falls once spawned";
    pool->Recycle(shell);
    // The place is read straight after the recycle, so the object must already be parked by then.
    // A body still falling would be well away from it half a second later.
    const Vec3 parked = shell->position();
    seconds(0.5);
    expectNear(shell->position(), parked, 1e-4f);
    GameObject* again = nullptr;
    // Other parked shells may come up before this one. Each wrong one goes straight back, and one
    // pass over the pool's size is enough to reach the shell, since parked objects take turns.
    for (int i = 0; i < pool->size(kShell) && again != shell; ++i) {
        again = pool->Spawn(kShell, {0, 3, 0}, kNoTurn);
        if (again != shell) pool->Recycle(again);
    }
    ASSERT_EQ(again, shell);
    expectNear(again->getComponent<Rigidbody>()->velocity(), {0, 0, 0}, 1e-5f);
    seconds(0.3);
    EXPECT_LT(again->position().y, 3 - 0.3f);
    // With gravity near 9.8, a fall of 0.3 s from rest covers about 0.44 m and ends near 2.56. Had
    // the body kept its earlier speed of about 2.9 m/s, it would drop some 0.88 m more and end
    // near 1.7, below this limit.
    EXPECT_GT(again->position().y, 2.0f) << "starts from rest, not with the speed it had";
}

TEST_F(Shots, WhenAllAreOutTheOneSpawnedLongestAgoIsTakenBack) {
    GameObject* a = pool->Spawn(kShell, {0, 1, 0}, kNoTurn);
    GameObject* b = pool->Spawn(kShell, {1, 1, 0}, kNoTurn);
    GameObject* c = pool->Spawn(kShell, {2, 1, 0}, kNoTurn);
    GameObject* d = pool->Spawn(kShell, {3, 1, 0}, kNoTurn);
    pool->Recycle(b);
    // Although a has been out longer, b is free and goes first. Being spawned again makes b the
    // newest, so the order of age is now a, c, d, b, and the next two spawns take a and then c.
    EXPECT_EQ(pool->Spawn(kShell, {4, 1, 0}, kNoTurn), b) << "a parked one before any that is out";
    EXPECT_EQ(pool->Spawn(kShell, {5, 1, 0}, kNoTurn), a);
    EXPECT_EQ(pool->Spawn(kShell, {6, 1, 0}, kNoTurn), c);
    // Taking an object back and spawning it at once leaves the number in use at the pool's size.
    EXPECT_EQ(pool->activeCount(kShell), 4);
    EXPECT_TRUE(pool->isActive(d));
}

TEST_F(Shots, AnObjectDestroyedWithWhatItWasOnIsMadeAgain) {
    GameObject* mark = effects->PlaceBulletMark(cast({3, 0.5f, -3}, {0, 0, 1}), false);
    ASSERT_NE(mark, nullptr);
    // The mark hangs under the crate, so destroying the crate destroys a pooled object without the
    // pool being asked.
    ASSERT_EQ(mark->parent(), &object("Crate"));
    engine.destroy(&object("Crate"));
    frames(1);
    // Nothing is recycled here, so one spawn more than the pool's size visits every slot, the
    // destroyed mark's included, and then takes one back. A pointer kept to the dead mark would
    // show up as an object pending destruction.
    for (int i = 0; i < pool->size(kMark) + 1; ++i) {
        GameObject* m = pool->Spawn(kMark, {0, 1, 0}, kNoTurn);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->destroyPending());
    }
    // The replacement goes into the old slot, so the pool does not grow.
    EXPECT_EQ(pool->size(kMark), 3);
}

TEST(PoolScenes, APoolAskingForTooManyObjectsIsRefusedAtLoadNamingTheField) {
    registerKitComponents();
    Engine engine{shotsOptions()};
    ScopedLogCapture log;
    EXPECT_FALSE(engine.loadSceneFile(std::string(SF_KIT_SHOTS) + "/scenes/oversized_pool.json"));
    ASSERT_FALSE(log.lines().empty());
    // The last line logged has to carry both the field's name and the value asked for, so that the
    // entry can be found in the scene file.
    const std::string& line = log.lines().back();
    EXPECT_NE(line.find("poolSizes"), std::string::npos) << line;
    EXPECT_NE(line.find("1000000"), std::string::npos) << line;
}

TEST(PoolScenes, APoolInsideAPooledObjectMakesNothing) {
    registerKitComponents();
    Engine engine{shotsOptions()};
    ScopedLogCapture log;
    ASSERT_TRUE(engine.loadSceneFile(std::string(SF_KIT_SHOTS) + "/scenes/nested_pool.json"));
    // Loading only prepares the scene. It has to be activated, and a frame run, before the pool
    // can be looked up.
    engine.activatePendingScene();
    engine.frame(0.02f);
    ObjectPool* pool = ObjectPool::of(engine);
    ASSERT_NE(pool, nullptr);
    // The pooled objects carry a pool of their own, so the lookup must settle on the outer one and
    // not on a copy.
    EXPECT_EQ(&pool->gameObject(), engine.scene().find("Pool"));
    EXPECT_EQ(pool->size(0), 2);
    EXPECT_EQ(engine.scene().objectCount(), 3u) << "the pool and its two objects, nothing more";
    EXPECT_NE(log.lines().front().find("makes nothing"), std::string::npos);
}

TEST_F(Shots, AMemberWhoseNumbersWereRewrittenIsNotTakenForAnotherSlot) {
    GameObject* shell = pool->Spawn(kShell, {0, 1, 0}, kNoTurn);
    auto* member = shell->getComponent<PoolMember>();
    // An index far outside the pools: the recycle that follows must ignore the object and not use
    // the number to reach into memory.
    member->poolIndex = 1000;
    pool->Recycle(shell);
    EXPECT_FALSE(pool->isActive(shell));
    member->poolIndex = kShell;
    // This slot is within range, so a range check alone would let it pass. The pool has to compare
    // the object it keeps there with the one it was given. The modulo wraps the last slot round to
    // 0.
    member->slot = (member->slot + 1) % pool->size(kShell);
    EXPECT_FALSE(pool->isActive(shell));
    pool->Recycle(shell);
    // The one still counted is the shell itself, since neither refused recycle released its slot.
    EXPECT_EQ(pool->activeCount(kShell), 1) << "nothing else was parked in its place";
}

struct MarkCase {
    const char* what;
    Vec3 from, direction;
    Vec3 normal;
    const char* parent; // the object the mark rides with, or "" for the pool
};

class Marks : public Shots, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(Marks, AMarkLiesOnTheSurfaceAlongItsNormal) {
    const MarkCase& c = GetParam();
    const RaycastHit hit = cast(c.from, c.direction);
    expectNear(hit.normal, c.normal, 1e-3f);
    GameObject* mark = effects->PlaceBulletMark(hit, false);
    ASSERT_NE(mark, nullptr);
    // The mark is lifted off the surface by markOffset along the normal, so the expected place is
    // derived from the hit and not written into each case.
    expectNear(mark->position(), hit.point + c.normal * effects->markOffset, 1e-4f);
    expectNear(mark->forward(), c.normal, 1e-4f);
    EXPECT_TRUE(shown(*mark));
    GameObject* expected = *c.parent ? &object(c.parent) : &pool->home();
    EXPECT_EQ(mark->parent(), expected);
    // Measured in world scale, because a parent with a scale of its own would otherwise stretch or
    // shrink the mark placed under it.
    EXPECT_NEAR(mark->lossyScale().x, 0.1f, 1e-4f) << "keeps its own size";
}

// The slanted shot expects the same normal as the straight one, since a mark follows the surface
// and not the ray. Only the crate rows name a parent; marks on the wall and the ground stay with
// the pool.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, Marks,
    ::testing::Values(MarkCase{"wall face", {0, 1.5f, 0}, {0, 0, 1}, {0, 0, -1}, ""},
                      MarkCase{"wall at a slant", {-2, 1.5f, 0}, glm::normalize(Vec3{0.2f, 0.1f, 1}), {0, 0, -1}, ""},
                      MarkCase{"ground", {0, 3, -2}, {0, -1, 0}, {0, 1, 0}, ""},
                      MarkCase{"crate side", {3, 0.5f, -3}, {0, 0, 1}, {0, 0, -1}, "Crate"},
                      MarkCase{"crate top", {3, 3, 0}, {0, -1, 0}, {0, 1, 0}, "Crate"}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in a parameter's name, so "crate side" becomes
        // "crate_side".
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(Shots, AMarkOnACrateMovesWithTheCrate) {
    GameObject* mark = effects->PlaceBulletMark(cast({3, 0.5f, -3}, {0, 0, 1}), false);
    ASSERT_NE(mark, nullptr);
    GameObject& crate = object("Crate");
    // Kept in the crate's own space, so the comparison after the push holds whether the crate
    // slides, turns or both.
    const Vec3 offset = crate.inverseTransformPoint(mark->position());
    crate.getComponent<Rigidbody>()->addForce({0, 0, 4}, ForceMode::Impulse);
    seconds(0.5);
    // Shows that the crate really moved; on a crate at rest the unchanged offset would prove
    // nothing.
    EXPECT_GT(crate.position().z, 0.5f);
    expectNear(crate.inverseTransformPoint(mark->position()), offset, 1e-3f);
}

TEST_F(Shots, MarksStayUntilTheOldestIsTakenForANewOne) {
    GameObject* marks[4];
    Vec3 places[4];
    for (int i = 0; i < 4; ++i) {
        // The shots strike at x -3, -1, 1 and 3, far enough apart for a mark's position to tell
        // which shot it belongs to.
        const RaycastHit hit = cast({-3 + 2.0f * float(i), 1.5f, 0}, {0, 0, 1});
        places[i] = hit.point + hit.normal * effects->markOffset;
        marks[i] = effects->PlaceBulletMark(hit, false);
        seconds(1); // marks do not wear off
    }
    EXPECT_EQ(marks[3], marks[0]) << "the fourth mark of three takes the first";
    expectNear(marks[3]->position(), places[3], 1e-4f);
    // Starts at 1 because the object of mark 0 now lies at the fourth place.
    for (int i = 1; i < 3; ++i) {
        expectNear(marks[i]->position(), places[i], 1e-4f);
        EXPECT_TRUE(shown(*marks[i]));
    }
    const RaycastHit fifth = cast({-3, 2.5f, 0}, {0, 0, 1});
    // With the first mark taken again, the second is the oldest still in place, so it is next.
    EXPECT_EQ(effects->PlaceBulletMark(fifth, false), marks[1]);
}

TEST_F(Shots, NoMarkOnFleshOrOnATrigger) {
    RaycastHit hit = cast({0, 1.5f, 0}, {0, 0, 1});
    object("Wall").tag = "Flesh";
    EXPECT_EQ(effects->PlaceBulletMark(hit, false), nullptr);
    // The tag goes back so that only the trigger can be the reason for the second refusal. The hit
    // from the first cast is used again, so the result does not depend on whether rays meet
    // triggers.
    object("Wall").tag = "Untagged";
    hit.collider->setTrigger(true);
    EXPECT_EQ(effects->PlaceBulletMark(hit, false), nullptr);
    EXPECT_EQ(pool->activeCount(kMark), 0);
}

TEST_F(Shots, AnImpactPlaysAtThePointAndRecyclesItselfWhenItsEffectIsOver) {
    const RaycastHit hit = cast({0, 1.5f, 0}, {0, 0, 1});
    AudioClip* sound = clip("concrete");
    effects->concreteSound = sound;
    GameObject* puff = effects->SpawnImpact(hit.collider, hit.point, false, false, hit.normal);
    ASSERT_NE(puff, nullptr);
    expectNear(puff->position(), hit.point, 1e-4f);
    expectNear(puff->forward(), hit.normal, 1e-4f);
    EXPECT_TRUE(puff->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(puff->getComponent<AudioSource>()->lastOneShot, sound);
    seconds(0.4);
    EXPECT_TRUE(pool->isActive(puff));
    // The puff is still out after 0.4 s and back after 0.6 s. The test never recycles it, so it
    // must return by itself once its effect ends.
    seconds(0.2);
    EXPECT_FALSE(pool->isActive(puff));
    EXPECT_LT(puff->position().y, -500);
}

struct SurfaceCase {
    const char* what;
    const char* tag;
    int list;          // the material list the wall's material is put in: 0 none, 1 metal, 2 wood, 3 dirt
    ImpactSurface surface;
    const char* drawnSurface = ""; // the generated surface the material is drawn with
};

class Surfaces : public Shots, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(Surfaces, TheStruckObjectsTagOrMaterialChoosesTheEffectAndTheSound) {
    const SurfaceCase& c = GetParam();
    auto material = std::make_unique<Material>();
    material->name = "test/wall";
    material->surface = c.drawnSurface;
    // The asset store takes ownership and the plain pointer stays in use. The renderer and the
    // material lists below must share that same pointer for the wall's material to be found in a
    // list.
    auto* m = static_cast<Material*>(engine.assets().add(std::move(material)));
    GameObject& wall = object("Wall");
    wall.getComponent<Renderer>()->sharedMaterial = m;
    wall.tag = c.tag;
    if (c.list == 1) effects->metalMaterials = {m};
    if (c.list == 2) effects->woodMaterials = {m};
    if (c.list == 3) effects->dirtMaterials = {m};
    // Each surface gets a sound of its own; the puff carries the one played.
    AudioClip* sounds[6];
    // The order has to match the values of ImpactSurface, because the last check uses the enum as
    // an index into sounds. A change to the enum's order needs the same change here.
    const char* names[6] = {"concrete", "metal", "wood", "dirt", "water", "flesh"};
    for (int i = 0; i < 6; ++i) sounds[i] = clip(names[i]);
    effects->concreteSound = sounds[0];
    effects->metalSound = sounds[1];
    effects->woodSound = sounds[2];
    effects->dirtSound = sounds[3];
    effects->waterSound = sounds[4];
    effects->fleshSound = sounds[5];
    // These four effects share one puff, so the sound it played is what tells the surfaces apart.
    effects->metalImpact = effects->woodImpact = effects->dirtImpact = effects->waterImpact = kPuff;

    const RaycastHit hit = cast({0, 1.5f, 0}, {0, 0, 1});
    EXPECT_EQ(effects->surfaceOf(hit.collider), c.surface);
    GameObject* puff = effects->SpawnImpact(hit.collider, hit.point, false, false, hit.normal);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->getComponent<AudioSource>()->lastOneShot, sounds[static_cast<int>(c.surface)]);
}

// The rows also fix which source wins: the tag comes before a material list (water is listed as
// metal, flesh as wood), a list comes before the drawn surface, and concrete is what remains when
// nothing matches, as for brick.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Surfaces,
    ::testing::Values(SurfaceCase{"plain", "Untagged", 0, ImpactSurface::Concrete},
                      SurfaceCase{"metal", "Untagged", 1, ImpactSurface::Metal},
                      SurfaceCase{"wood", "Untagged", 2, ImpactSurface::Wood},
                      SurfaceCase{"dirt", "Untagged", 3, ImpactSurface::Dirt},
                      SurfaceCase{"water", "Water", 1, ImpactSurface::Water},
                      SurfaceCase{"flesh", "Flesh", 2, ImpactSurface::Flesh},
                      SurfaceCase{"drawn_steel", "Untagged", 0, ImpactSurface::Metal, "rusted_steel"},
                      SurfaceCase{"drawn_sand", "Untagged", 0, ImpactSurface::Dirt, "sand"},
                      SurfaceCase{"drawn_brick", "Untagged", 0, ImpactSurface::Concrete, "brick"},
                      SurfaceCase{"listed_before_drawn", "Untagged", 2, ImpactSurface::Wood, "corrugated_metal"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Shots, ATracerFliesAlongTheShotAndIsRecycledAtTheEndOfItsRange) {
    effects->tracerSpeed = 100;
    effects->tracerRange = 30;
    // The direction has length 2 on purpose of the check below: used without normalizing, it would
    // carry the tracer to z 20 after five frames instead of 10.
    effects->DrawTracer({0, 0, 2}, {0, 1, 0});
    GameObject* tracer = nullptr;
    // The tracer is found as the active child of the pool's home, where the parked objects lie as
    // well.
    for (const GameObject* c : pool->home().children())
        if (pool->isActive(c)) tracer = const_cast<GameObject*>(c);
    ASSERT_NE(tracer, nullptr);
    expectNear(tracer->forward(), {0, 0, 1}, 1e-5f);
    frames(5);
    expectNear(tracer->position(), {0, 1, 10}, 1e-3f);
    // Five frames covered 10 units, so a frame covers 2 and the range of 30 is used up after 15.
    // Sixteen frames have passed by the end of this call.
    frames(11);
    EXPECT_FALSE(pool->isActive(tracer));
}

} // namespace
